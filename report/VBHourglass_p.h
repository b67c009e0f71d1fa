#pragma once

#include <QApplication>

// The hourglass for as long as it lives.
class VBHourglass
{
public:
    VBHourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~VBHourglass() { QApplication::restoreOverrideCursor(); }
    VBHourglass(const VBHourglass &) = delete;
    VBHourglass &operator=(const VBHourglass &) = delete;
};
