/*
 * Keeps one JSON object in memory and mirrors it to a file. The first access reads the file, later
 * reads are answered from memory, and each change rewrites the whole file from memory. Only the
 * start-up check looks at the file again. Getters treat an entry of the wrong type like an absent
 * one.
 */
#include "utils/preference_utils.h"
#include "common/json_parse.h"
#include "common/registry.h"
#include "platform_service/app_paths.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string keyName(PreferencesKey k) { return enumName(k).toStdString(); }
const std::string kIsHandle = "isHandle";

// A missing file gives an empty object and is not unreadable, so a first start does not look like
// damage. Only a file that cannot be opened or holds no JSON object sets the flag.
std::optional<Json> readObject(const QString& path, bool* unreadable)
{
    *unreadable = false;
    QFile f(path);
    if (!f.exists())
        return Json::object();
    if (!f.open(QIODevice::ReadOnly)) {
        *unreadable = true;
        return std::nullopt;
    }
    const QByteArray bytes = f.readAll();
    auto j = readJson(std::string_view(bytes.constData(), size_t(bytes.size())));
    if (!j || !j->is_object()) {
        *unreadable = true;
        return std::nullopt;
    }
    return j;
}
} // namespace

PreferenceUtils::PreferenceUtils(QString filePath) : m_path(std::move(filePath)) {}

PreferenceUtils& PreferenceUtils::instance()
{
    auto& reg = Registry::instance();
    if (auto* p = reg.find<PreferenceUtils>())
        return *p;
    return *reg.put(std::make_shared<PreferenceUtils>(AppPaths::preferencesFile()));
}

void PreferenceUtils::load() const
{
    if (m_loaded)
        return;
    bool bad = false;
    auto j = readObject(m_path, &bad);
    m_data = j ? *j : Json::object(); // a damaged file reads as empty until checkFile removes it
    m_loaded = true;
}

bool PreferenceUtils::checkFile()
{
    bool bad = false;
    readObject(m_path, &bad);
    if (!bad)
        return false;
    QFile::remove(m_path);
    // Memory is emptied together with the file; otherwise values loaded earlier would come back
    // with the next write.
    m_data = Json::object();
    m_loaded = true;
    return true;
}

bool PreferenceUtils::write()
{
    // Write a private temp file next to the target and rename it over, so a power cut leaves
    // either the old or the new file, never half of one, and the tokens are never world-readable.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    const QByteArray tmp = QFile::encodeName(m_path + QStringLiteral(".tmp"));
    // The mode given to open counts only when the file is created, so fchmod also covers a temp
    // file left over from an interrupted write.
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::fchmod(fd, 0600);
    const std::string text = m_data.dump();
    size_t off = 0;
    while (off < text.size()) {
        // One call may take only part of the text, so the loop goes on from the offset reached.
        ssize_t n = ::write(fd, text.data() + off, text.size() - off);
        if (n <= 0) {
            ::close(fd);
            ::unlink(tmp.constData());
            return false;
        }
        off += size_t(n);
    }
    ::fsync(fd);
    ::close(fd);
    // The rename comes after the fsync, so that the target name is not switched to data still
    // waiting to reach the disk.
    return ::rename(tmp.constData(), QFile::encodeName(m_path).constData()) == 0;
}

bool PreferenceUtils::setRaw(const std::string& key, Json value)
{
    load();
    // Loading first matters: the write puts out the whole object, and without the old entries it
    // would drop them. Memory keeps the new value even when false comes back.
    m_data[key] = std::move(value);
    return write();
}

QString PreferenceUtils::getString(PreferencesKey key, const QString& def) const
{
    load();
    auto it = m_data.find(keyName(key));
    if (it == m_data.end() || !it->is_string())
        return def;
    return QString::fromStdString(it->get<std::string>());
}

bool PreferenceUtils::saveString(PreferencesKey key, const QString& value) { return setRaw(keyName(key), value.toStdString()); }

std::optional<Json> PreferenceUtils::getMap(PreferencesKey key) const
{
    // The map was saved as text inside a JSON string, so it is parsed a second time here.
    const QString text = getString(key);
    if (text.isEmpty())
        return std::nullopt;
    auto j = readJson(text);
    if (!j || !j->is_object())
        return std::nullopt;
    return j;
}

void PreferenceUtils::saveMap(PreferencesKey key, const Json& map) { setRaw(keyName(key), map.dump()); }

qint64 PreferenceUtils::getInteger(PreferencesKey key) const
{
    load();
    auto it = m_data.find(keyName(key));
    // A number stored with a fraction part, such as 5.0, is no integer here and gives 0.
    if (it == m_data.end() || !it->is_number_integer())
        return 0;
    return it->get<qint64>();
}

bool PreferenceUtils::saveInteger(PreferencesKey key, qint64 value) { return setRaw(keyName(key), value); }

bool PreferenceUtils::removeKey(PreferencesKey key)
{
    load();
    m_data.erase(keyName(key));
    return write();
}

bool PreferenceUtils::clear()
{
    // No load is needed, since the old entries are dropped anyway.
    m_data = Json::object();
    m_loaded = true;
    return write();
}

bool PreferenceUtils::getBool() const
{
    load();
    auto it = m_data.find(kIsHandle);
    if (it == m_data.end() || !it->is_boolean())
        return true;
    return it->get<bool>();
}

bool PreferenceUtils::saveBool(bool value) { return setRaw(kIsHandle, value); }
