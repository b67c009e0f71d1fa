#pragma once

#include <QIcon>
#include <QList>
#include <QObject>

// An image list: icons reached by a key (keys compare without regard to case).
class VBImageList : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Raises Key is not unique in collection (35602) for a key already taken.
    void Add(const QString &sKey, const QIcon &icon);
    bool HasKey(const QString &sKey) const;
    // Raises Element not found (35601) for an unknown key.
    QIcon Image(const QString &sKey) const;
    int Count() const { return static_cast<int>(m_images.size()); }
    void Clear() { m_images.clear(); }

private:
    int Find(const QString &sKey) const;

    QList<std::pair<QString, QIcon>> m_images;
};
