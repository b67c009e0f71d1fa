#pragma once

#include <QMimeData>
#include <QStringList>

#include <memory>

// Qt 6.4's text editors read the first format of what they paste without asking whether there
// is one. On X11 a clipboard whose owner has ended, or a selection nobody made, offers data
// with no formats at all, and a paste into an editor ended the program with every unsaved
// change. The guard pastes nothing where there is nothing to paste.
namespace VBPasteGuard {

// What `source` offers, read once: the formats of a clipboard vanish between two reads when its
// owner ends meanwhile. Null when `source` is null or offers nothing.
inline std::unique_ptr<QMimeData> Snapshot(const QMimeData *source)
{
    if (!source)
        return nullptr;
    const QStringList formats = source->formats();
    if (formats.isEmpty())
        return nullptr;
    auto data = std::make_unique<QMimeData>();
    for (const QString &format : formats)
        data->setData(format, source->data(format));
    return data;
}

} // namespace VBPasteGuard

// A text editor (QTextEdit, QPlainTextEdit) that pastes, drops and middle-clicks through the
// guard. Every editor of the program is one, read-only ones too, so that none can paste
// from an empty clipboard once it is made editable.
template <class Edit> class VBPasteGuarded : public Edit
{
public:
    using Edit::Edit;

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override
    {
        return source && !source->formats().isEmpty() && Edit::canInsertFromMimeData(source);
    }
    void insertFromMimeData(const QMimeData *source) override
    {
        if (const std::unique_ptr<QMimeData> data = VBPasteGuard::Snapshot(source))
            Edit::insertFromMimeData(data.get());
    }
};
