#pragma once

#include "VBControlArray.h"
#include "VBForms.h"

#include <QCloseEvent>
#include <QDialog>
#include <QPushButton>
#include <array>
#include <initializer_list>

class VBTabStripControl;

// A modal dialog whose Esc key and close box reach its own close handling: Qt's reject() would
// only hide it, and the dialog would not learn that the user closed it.
class VBSheetDialog : public QDialog
{
public:
    explicit VBSheetDialog(QWidget *parent = nullptr);

    // Closes without asking, as when the program unloads the dialog.
    void UnloadByCode() { VBForms::Unload(this); }

protected:
    // The designed places (twips) suit the platform's small dialog font; with a larger or wider
    // font every place and size grows by the same factor, so that texts are not cut.
    void Place(QWidget *control, double left, double top, double width, double height) const;
    void SetDesignSize(double width, double height);
    // A designed length in twips, grown as the places are, in pixels.
    int DesignPixels(double twips) const;
    // A button at its designed place in its box.
    QPushButton *NewCommandButton(QWidget *box, const QString &sCaption, const QString &sName,
                                  int left, int top, int width, int height = 333) const;
    // The dialog's OK button at its designed place: its default button, which Return presses.
    QPushButton *NewOKButton(QWidget *box, int left, int top, int width) const;
    // The dialog's Cancel button at its designed place, which Escape presses while it is enabled.
    QPushButton *NewCancelButton(QWidget *box, int left, int top, int width);
    // A property sheet's tab page in `parent`, loaded as element `index` of `pages`: the box to
    // fill from the top, which scrolls within the page where the sheet has not room for it.
    static QWidget *NewSheetPage(QWidget *parent, VBControlArray &pages, int index);
    // A property sheet's OK, Cancel and Apply buttons at their designed places in `box`.
    struct SheetButtons
    {
        QPushButton *ok;
        QPushButton *cancel;
        QPushButton *apply;
    };
    SheetButtons NewSheetButtons(QWidget *box);

public:
    // A box in the layout of `parent` whose widgets stand side by side (bIsRow) or one under the
    // other from the top, without a margin of its own.
    static QWidget *NewBox(QWidget *parent, bool bIsRow);
    // Two such columns side by side, so that a page of many frames needs no more height than
    // the screen has.
    static std::array<QWidget *, 2> NewColumns(QWidget *parent);

protected:
    // The user asked to close the dialog; false keeps it open.
    virtual bool QueryUnload() { return true; }
    // The dialog closes; it may be shown again later.
    virtual void Unload() {}

    // Escape: the Cancel button while it can be pressed, else the close box.
    void reject() override
    {
        if (m_cancel && m_cancel->isVisible() && m_cancel->isEnabled())
            m_cancel->click();
        else
            close();
    }
    void closeEvent(QCloseEvent *event) override
    {
        if (!VBForms::IsUnloadingByCode(this) && !QueryUnload()) {
            event->ignore();
            return;
        }
        Unload();
        event->accept();
    }

private:
    double m_scale = 1;
    QPushButton *m_cancel = nullptr;
};

// A property sheet: a tab strip over its pages, with OK, Cancel and Apply below.
class VBPropSheetDialog : public VBSheetDialog
{
public:
    using VBSheetDialog::VBSheetDialog;

protected:
    // Makes the frame every sheet shares, the dialog at its designed size in twips; Ctrl+Tab
    // and Ctrl+Shift+Tab step through its tabs, as on any tabbed dialog.
    void BuildSheetFrame(int widthTwips, int heightTwips);
    QWidget *NewPage(int index) { return NewSheetPage(PictureMain, PictureTab, index); }
    // One tab of the strip: its caption, its key (may be empty) and its tool tip.
    struct SheetTab
    {
        const char *caption, *key, *toolTip;
    };
    // Adds the tabs to the empty strip, in order.
    void AddSheetTabs(std::initializer_list<SheetTab> tabs);
    // The designed size suits the platform's small dialog font: once its pages are filled, the
    // sheet grows to what every page and the whole row of tabs need in the fonts here, with
    // `footerPixels` below the buttons, as far as its screen has room.
    void FitToPages(int footerPixels = 0);
    void showEvent(QShowEvent *event) override;
    // Tab goes from the tabs through the chosen page to the buttons below it, as they are laid
    // out.
    void PutButtonsLastInTabOrder();
    // The room above the tab strip and the height of the box of the buttons below it, in pixels.
    int TabStripTop() const { return DesignPixels(72); }
    int CommandBoxHeight() const { return DesignPixels(552); }

    QWidget *PictureMain = nullptr;
    QWidget *ImageTabSpacer = nullptr;
    VBTabStripControl *TabStripMain = nullptr;
    QWidget *PictureCommand = nullptr;
    QPushButton *CommandOK = nullptr;
    QPushButton *CommandCancel = nullptr;
    QPushButton *CommandApply = nullptr;
    VBControlArray PictureTab;

private:
    int m_footerPixels = 0;
};
