#pragma once
// The till's small key-value store (sign-in tokens, shop/terminal/clerk records, synced settings,
// the counter order, the serial counter). One JSON file, written atomically with mode 0600
// because it holds the sign-in tokens. Maps are kept as their JSON text.
#include "common/json.h"
#include "utils/preferences_key.h"
#include <QString>
#include <optional>

class PreferenceUtils {
public:
    explicit PreferenceUtils(QString filePath);

    // The registered store (made on first use for the configured preferences file).
    static PreferenceUtils& instance();

    QString getString(PreferencesKey key, const QString& def = QString()) const;
    bool saveString(PreferencesKey key, const QString& value);
    // Null when absent, empty, or not a JSON object.
    std::optional<Json> getMap(PreferencesKey key) const;
    void saveMap(PreferencesKey key, const Json& map);
    qint64 getInteger(PreferencesKey key) const;
    bool saveInteger(PreferencesKey key, qint64 value);
    bool removeKey(PreferencesKey key);
    bool clear();
    // The entry "isHandle" (online orders accepted automatically); true when absent.
    bool getBool() const;
    bool saveBool(bool value);

    // At start-up: when the file cannot be read as a JSON object it is deleted at once, so the
    // till starts as if new (at the sign-in page). True when the file was deleted.
    bool checkFile();

    QString filePath() const { return m_path; }

private:
    void load() const;
    bool write();
    bool setRaw(const std::string& key, Json value);

    QString m_path;
    mutable Json m_data;
    mutable bool m_loaded = false;
};
