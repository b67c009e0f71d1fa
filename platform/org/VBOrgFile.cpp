#include "VBOrgFile_p.h"

#include "VBOrgApi.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>

#include <cmath>
#include <cstring>

namespace {

constexpr qsizetype kNameMax = 127;
constexpr qint32 kFieldMax = 32767;

struct Fault
{
    QString what;
};

[[noreturn]] void Fail(const QString &what)
{
    throw Fault{what};
}

qint32 TypeOf(const QString &name)
{
    static const QHash<QString, qint32> types = {
        {QStringLiteral("int16"), OrgFieldInt16}, {QStringLiteral("int32"), OrgFieldInt32},
        {QStringLiteral("flag"), OrgFieldFlag},   {QStringLiteral("text"), OrgFieldText},
        {QStringLiteral("date"), OrgFieldDate},   {QStringLiteral("memo"), OrgFieldMemo},
    };
    return types.value(name, OrgFieldNone);
}

template <class T> QByteArray Bytes(const T &value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
}

qint64 WholeNumber(const QJsonValue &value, qint64 low, qint64 high, const QString &where)
{
    const double number = value.toDouble();
    if (!value.isDouble() || std::floor(number) != number || number < double(low) ||
        number > double(high))
        Fail(QStringLiteral("%1: a whole number from %2 to %3 is expected")
                 .arg(where)
                 .arg(low)
                 .arg(high));
    return qint64(number);
}

QByteArray Latin1(const QJsonValue &value, const QString &where)
{
    if (!value.isString())
        Fail(QStringLiteral("%1: a text is expected").arg(where));
    return value.toString().toLatin1();
}

// "2026-09-15", "2026-09-15T09:00" or "2026-09-15T09:00:30"; null is the "no date" record.
QByteArray DateBytes(const QJsonValue &value, const QString &where)
{
    OrgDateRec record{};
    if (value.isNull()) {
        record = {2, 2, 2, 2, 2, 2, 2};
        return Bytes(record);
    }
    const QString text = value.toString();
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    QTime time(0, 0);
    if (text.size() > 10) {
        if (text[10] != u'T')
            time = QTime();
        else
            time = QTime::fromString(text.mid(11), text.size() > 16 ? QStringLiteral("HH:mm:ss")
                                                                    : QStringLiteral("HH:mm"));
    }
    if (!value.isString() || text.size() < 10 || !date.isValid() || !time.isValid() ||
        date.year() < 100 || date.year() > 9999)
        Fail(QStringLiteral("%1: a date (2026-09-15T09:00) is expected").arg(where));
    record.year = qint16(date.year());
    record.month = quint8(date.month());
    record.day = quint8(date.day());
    record.hour = quint8(time.hour());
    record.minute = quint8(time.minute());
    record.second = quint8(time.second());
    return Bytes(record);
}

QByteArray ValueBytes(qint32 type, const QJsonValue &value, const QString &where)
{
    switch (type) {
    case OrgFieldInt16:
        return Bytes(qint16(WholeNumber(value, -32768, 32767, where)));
    case OrgFieldInt32:
        return Bytes(qint32(WholeNumber(value, -2147483648LL, 2147483647LL, where)));
    case OrgFieldFlag:
        if (!value.isBool())
            Fail(QStringLiteral("%1: true or false is expected").arg(where));
        return Bytes(qint16(value.toBool() ? 1 : 0));
    case OrgFieldText: {
        const QByteArray text = Latin1(value, where);
        // The empty text is no value.
        return text.isEmpty() ? QByteArray() : text + '\0';
    }
    case OrgFieldDate:
        return DateBytes(value, where);
    default: {
        const QByteArray memo = Latin1(value, where);
        return memo.isEmpty() ? QByteArray() : memo + QByteArray(2, '\0');
    }
    }
}

QByteArray Name(const QJsonValue &value, const QString &where)
{
    const QByteArray name = Latin1(value, where);
    if (name.size() > kNameMax || name.contains('\0'))
        Fail(QStringLiteral("%1: a name of at most %2 characters is expected")
                 .arg(where)
                 .arg(kNameMax));
    return name;
}

VBOrgSection ReadSection(const QJsonObject &object, const QString &where)
{
    VBOrgSection section;
    section.displayName = Name(object.value(u"name"), where + QStringLiteral(" name"));
    section.openName = object.contains(u"open")
                           ? Name(object.value(u"open"), where + QStringLiteral(" open name"))
                           : section.displayName;
    section.sectionClass = qint32(WholeNumber(object.value(u"class"), -2147483648LL, 2147483647LL,
                                              where + QStringLiteral(" class")));
    const QJsonValue fields = object.value(u"fields");
    if (!fields.isArray() && !fields.isUndefined())
        Fail(where + QStringLiteral(": \"fields\" must be a list"));
    for (const QJsonValue &field : fields.toArray()) {
        const QString at = where + QStringLiteral(" field");
        const qint32 number =
            qint32(WholeNumber(field.toObject().value(u"number"), 1, kFieldMax, at));
        const qint32 type = TypeOf(field.toObject().value(u"type").toString());
        if (type == OrgFieldNone)
            Fail(QStringLiteral("%1 %2: the type must be int16, int32, flag, text, date or memo")
                     .arg(at)
                     .arg(number));
        if (section.fieldTypes.contains(number))
            Fail(QStringLiteral("%1 %2 is described twice").arg(at).arg(number));
        section.fieldTypes.insert(number, type);
    }
    const QJsonValue records = object.value(u"records");
    if (!records.isArray() && !records.isUndefined())
        Fail(where + QStringLiteral(": \"records\" must be a list"));
    qsizetype index = 0;
    for (const QJsonValue &recordValue : records.toArray()) {
        const QString at = QStringLiteral("%1 record %2").arg(where).arg(++index);
        if (!recordValue.isObject())
            Fail(at + QStringLiteral(": an object is expected"));
        const QJsonObject record = recordValue.toObject();
        QHash<qint32, QByteArray> values;
        for (auto it = record.begin(); it != record.end(); ++it) {
            bool isNumber = false;
            const qint32 number = it.key().toInt(&isNumber);
            if (!isNumber || !section.fieldTypes.contains(number))
                Fail(QStringLiteral("%1: the section has no field \"%2\"").arg(at, it.key()));
            const QByteArray bytes = ValueBytes(section.fieldTypes.value(number), it.value(),
                                                QStringLiteral("%1 field %2").arg(at).arg(number));
            if (!bytes.isEmpty())
                values.insert(number, bytes);
        }
        section.records << values;
    }
    return section;
}

} // namespace

std::optional<VBOrgFile> VBOrgFile::Parse(const QByteArray &json, QString *fault)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (document.isNull()) {
        *fault = QStringLiteral("it is no JSON text (%1 at byte %2)")
                     .arg(error.errorString())
                     .arg(error.offset);
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    if (!document.isObject() || root.value(u"organizer") != QJsonValue(1)) {
        *fault = QStringLiteral("it is no Organizer file (\"organizer\": 1 is missing)");
        return std::nullopt;
    }
    try {
        VBOrgFile file;
        const QJsonValue sections = root.value(u"sections");
        if (!sections.isArray())
            Fail(QStringLiteral("\"sections\" must be a list"));
        qsizetype index = 0;
        for (const QJsonValue &section : sections.toArray()) {
            const QString where = QStringLiteral("section %1").arg(++index);
            if (!section.isObject())
                Fail(where + QStringLiteral(": an object is expected"));
            file.sections << ReadSection(section.toObject(), where);
        }
        return file;
    } catch (const Fault &f) {
        *fault = f.what;
        return std::nullopt;
    }
}
