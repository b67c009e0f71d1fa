// libFuzzer target for a Notes database file: the input is read as an export, every value of
// every item is looked at, and the documents are searched. A report (a runtime error naming
// the file) is the expected outcome of bad input; a crash, a sanitizer finding or a hang is a
// fault. How to run it: bench/README.md.

#include "VBNotesDxl_p.h"
#include "VBNotesFormula_p.h"

#include <cstddef>
#include <cstdint>

namespace {

// Every text the reading gives, in order.
QStringList Texts(const VBNotesDxl::Database &database)
{
    QStringList texts{database.title};
    for (const VBNotesDocumentRef &document : database.documents) {
        texts << QStringLiteral("<document>");
        for (const VBNotesDocument::Item &item : document->Items()) {
            texts << item.first;
            for (const VBVariant &value : item.second)
                texts << QString::number(value.VarType()) + u':' + value.ToString();
        }
    }
    return texts + database.faults;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    double sum = 0;
    try {
        const VBNotesDxl::Database database = VBNotesDxl::Read(input, QStringLiteral("f.nsf"));
        sum += double(Texts(database).join(QString()).size());
        for (const VBNotesDocumentRef &document : database.documents) {
            for (const VBNotesDocument::Item &item : document->Items()) {
                for (const VBVariant &value : document->GetItemValue(item.first))
                    sum += double(value.ToString().size());
            }
        }
    } catch (const VBRuntimeError &) {
    }
    // The first line as a date-time and as a search formula.
    const QString line = QString::fromUtf8(input.left(input.indexOf('\n')));
    if (const std::optional<VBDate> date = VBNotesDxl::ReadDateTime(line))
        sum += date->Serial();
    try {
        sum += double(VBNotesFormula::Parse(line).item.size());
    } catch (const VBRuntimeError &) {
    }
    return sum < 0 ? -1 : 0;
}
