#pragma once

#include <QHash>
#include <QString>

// Per-computer settings in an INI file (UTF-8), with the rules both programs share:
// every read opens the file anew, and a missing file, section or key yields the
// default; every write opens the file, changes the one value and closes it again;
// a write that fails is swallowed. Sections and keys match without regard to case.
class SettingsFile
{
public:
    enum class Access { Normal, Secret }; // Secret files are kept readable by their owner only

    explicit SettingsFile(QString path = {}, Access access = Access::Normal);

    QString path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }
    Access access() const { return m_access; }

    QString read(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    int readInt(const QString &section, const QString &key, int defaultValue) const;
    // Returns whether the value reached the disk; callers that follow the rules ignore it.
    bool write(const QString &section, const QString &key, const QString &value) const;
    bool writeBool(const QString &section, const QString &key, bool value) const;

private:
    QString m_path;
    Access m_access;
};

// Every value of a settings file, read in one pass with the same rules as
// SettingsFile::read: for a caller that looks at many keys per event and reads the file
// again only when it changed.
class SettingsSnapshot
{
public:
    // A missing or unreadable file gives an empty snapshot, where every key has its default.
    static SettingsSnapshot load(const QString &path);

    bool fileRead() const { return m_fileRead; }
    QString read(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

private:
    QHash<QString, QString> m_values; // folded "section\nkey" -> value
    bool m_fileRead = false;
};

// The text-to-boolean rule of the settings files: "0" is false, any other integer is
// true, "True"/"False" in any case; anything else gives the default.
bool settingTextToBool(const QString &text, bool defaultValue);
