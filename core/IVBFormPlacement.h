#pragma once

#include "VBFontInfo.h"

#include <QString>

enum VBFormWindowState : qint16 {
    vbNormal = 0,
    vbMinimized = 1,
    vbMaximized = 2,
};

// What the settings file needs of a window to save and restore it: its name, whether it is the
// MDI frame (which keeps no font), its font, its window state, and its position and size in the
// normal state, in twips: a maximised window gives those it will take again when restored. The
// windows implement it; so do tests.
class IVBFormPlacement
{
public:
    virtual ~IVBFormPlacement() = default;

    virtual QString Name() const = 0;
    virtual bool IsMDIFrame() const = 0;
    virtual VBFontInfo Font() const = 0;
    virtual void SetFont(const VBFontInfo &font) = 0;
    virtual qint16 WindowState() const = 0;
    virtual void SetWindowState(qint16 nState) = 0;
    virtual float Top() const = 0;
    virtual void SetTop(float top) = 0;
    virtual float Left() const = 0;
    virtual void SetLeft(float left) = 0;
    virtual float Height() const = 0;
    virtual void SetHeight(float height) = 0;
    virtual float Width() const = 0;
    virtual void SetWidth(float width) = 0;
};
