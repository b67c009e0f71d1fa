#pragma once

#include "CVBFileINI.h"
#include "CVBProps.h"
#include "VBReportingObject.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

// Keeps a property bag in a settings file as whole sections: its values, the display items of
// its columns, and a section of its own for each value whose column asks for one. Loading fills
// a bag that already holds its properties and columns; the file never adds one. Status texts,
// errors and assertions go to the reporter of the settings-file object.
class CVBFileINIVBProps : public VBReportingObject
{
public:
    QString TypeName() const override { return QStringLiteral("CVBFileINIVBProps"); }

    // The settings-file object, created on first use; the caller sets its FileName first.
    const CVBFileINIRef &VBFileINI() const;

    // False when a section could not be written (each such section is also asserted) or on a
    // runtime failure; the caller tells the user that the settings were not saved.
    bool SaveVBProps(const CVBPropsRef &rVBProps, qint32 nMode,
                     const std::optional<QString> &sSectionPrefix = std::nullopt) const;
    bool LoadVBProps(const CVBPropsRef &rVBProps, qint16 nMode,
                     const std::optional<QString> &sSectionPrefix = std::nullopt) const;

    // Tells the user, once and with its line, that the entry of the bag's key cannot be used;
    // sNotice says what is used instead, which the bag holds now. That value counts as read: a
    // save leaves the line as the file holds it unless the setting is changed.
    void TellReplaced(const CVBPropsRef &rVBProps, const QString &sKey, const QString &sNotice,
                      const std::optional<QString> &sSectionPrefix = std::nullopt) const;
    // The value the bag holds now for the key counts as read, as TellReplaced makes it, without a
    // word: for a value that another one told of stands in for.
    void RememberAsRead(const CVBPropsRef &rVBProps, const QString &sKey,
                        const std::optional<QString> &sSectionPrefix = std::nullopt) const;

    // Whether the file holds a values section for the bag; false for a missing file.
    bool HasValuesSection(const CVBPropsRef &rVBProps,
                          const std::optional<QString> &sSectionPrefix = std::nullopt) const;

    // The files of file-name columns that the user did not choose, by the column's key: they lie
    // beside the settings file wherever it is, so a value naming one is written as "", and ""
    // (or no entry) reads as it; a file the user chose is written as chosen.
    QHash<QString, QString> FilesBeside;

    // Section name endings.
    static QString SectionValues() { return QStringLiteral("CVBProp"); }
    static QString SectionColumns() { return QStringLiteral("CVBPropInfo"); }

private:
    QString VBPropsSectionName(const CVBProps &rVBProps,
                               const std::optional<QString> &sSectionPrefix) const;
    // rAsRead holds, by key, entry texts that stand in for what the bag would write.
    QString VBPropsSectionString(const CVBProps &rVBProps,
                                 const QHash<QString, QString> &rAsRead = {}) const;
    QString VBPropInfosSectionString(const CVBProps &rVBProps) const;
    bool VBPropsSaveAsSection(const CVBProps &rVBProps, const QString &sSection) const;
    // *rAsRead receives, by key, the entries read that a save is to write anew though the bag
    // holds what they meant.
    bool LoadVBPropsFromSectionString(CVBProps &rVBProps, const QString &sSection,
                                      const QString &sSectionText,
                                      QHash<QString, QString> *rAsRead) const;
    // The file the user did not choose for the file-name column, or "".
    QString FileBeside(const CVBPropInfo &rColumn) const;
    bool VBPropsLoadAsSection(CVBProps &rVBProps, const QString &sSection) const;
    bool LoadVBPropInfosFromSectionString(CVBProps &rVBProps, const QString &sSection,
                                          const QString &sSectionText) const;
    // Tells the user of each entry name, as the section holds them, that names no setting
    // (rKnown holds the folded names of those it does).
    void TellUnknownEntries(const QString &sSection, const QStringList &rNames,
                            const QSet<QString> &rKnown) const;

    // The whole-section reads and writes of the settings file.
    QString ReadSection(const QString &sSection) const;
    // A file that cannot be written leaves its name and the reason in *sFault.
    bool WriteSection(const QString &sSection, const QString &sSectionText,
                      QString *sFault = nullptr) const;

    std::shared_ptr<CVBObj> NewVBObj() const override { return VBFileINI()->VBObj(); }

    mutable CVBFileINIRef m_fileINI;
};

using CVBFileINIVBPropsRef = std::shared_ptr<CVBFileINIVBProps>;
