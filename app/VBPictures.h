#pragma once

#include <QIcon>

class VBImageList;

// The pictures of the main window's image lists, and the program's own icon. A node picture is
// the desktop icon theme's where the theme has a fitting one, else the program's own, so that
// every key has a picture under any theme or none.
namespace VBPictures {

// The node images of both explorer trees by image key, with the "Selected" form of each but
// the bill item and the summary.
void FillImageListMain(VBImageList &rImageList);
// The pictures of the explorer grid's summary and folder rows.
void FillImageListMainSmall(VBImageList &rImageList);
// The program's own icon, never the theme's.
QIcon ProgramIcon();
// A tool-bar button's picture that the program draws itself ("load", "letter"): in colour,
// where the theme's would be grey and look disabled.
QIcon ToolPicture(const char *name);

} // namespace VBPictures
