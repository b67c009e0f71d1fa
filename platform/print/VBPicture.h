#pragma once

#include "VBObject.h"

#include <QImage>

// A picture as the program's objects hold it: the cover picture of a report.
class VBPicture : public VBObject
{
public:
    explicit VBPicture(QImage image = {})
        : Image(std::move(image))
    {
    }
    QString TypeName() const override { return QStringLiteral("VBPicture"); }

    QImage Image;
};
