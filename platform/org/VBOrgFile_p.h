#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// An Organizer file as read: its sections with their typed fields, and each record's values
// as the bytes the API hands out.
struct VBOrgSection
{
    QByteArray displayName;
    QByteArray openName;
    qint32 sectionClass = 0;
    QHash<qint32, qint32> fieldTypes;
    QList<QHash<qint32, QByteArray>> records;
};

struct VBOrgFile
{
    QList<VBOrgSection> sections;

    // std::nullopt, with the reason in *fault, for text that is not such a file.
    static std::optional<VBOrgFile> Parse(const QByteArray &json, QString *fault);
};
