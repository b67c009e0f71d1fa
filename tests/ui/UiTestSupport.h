/*
 * Shared helpers for tests that place widgets in twips and check where they landed. MakeChild sets
 * a position through VBTwips and ExpectTwips reads one back the same way, allowing for the
 * rounding to pixels between.
 */
#pragma once

#include "CVBObj.h"
#include "ReportRecorder.h"
#include "TestSupport.h"
#include "VBTwips.h"

#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

// Widget positions are whole pixels; a length in twips comes back within one pixel.
inline double TwipTolerance()
{
    return VBTwips::TwipsPerPixel();
}

struct TwipRect
{
    double left, top, width, height;
};

inline TwipRect TwipsOf(const QWidget *w)
{
    return {VBTwips::Left(w), VBTwips::Top(w), VBTwips::Width(w), VBTwips::Height(w)};
}

// The four sides are checked separately without stopping, so one run reports each that is off,
// under the widget's object name.
inline void ExpectTwips(const QWidget *w, double left, double top, double width, double height)
{
    const TwipRect r = TwipsOf(w);
    const double tol = TwipTolerance();
    EXPECT_NEAR(r.left, left, tol) << w->objectName().toStdString() << " left";
    EXPECT_NEAR(r.top, top, tol) << w->objectName().toStdString() << " top";
    EXPECT_NEAR(r.width, width, tol) << w->objectName().toStdString() << " width";
    EXPECT_NEAR(r.height, height, tol) << w->objectName().toStdString() << " height";
}

// A child widget placed in twips.
inline QWidget *MakeChild(QWidget *parent, const QString &name, double left, double top,
                          double width, double height)
{
    // The parent owns the child and deletes it, so callers must not.
    auto *w = new QWidget(parent);
    w->setObjectName(name);
    VBTwips::Move(w, left, top, width, height);
    return w;
}
