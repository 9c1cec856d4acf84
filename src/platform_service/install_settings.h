#pragma once
// Installation settings: where the till keeps its files and which backend it talks to. Read from
// "kavento.ini" (the executable's directory, or the data directory when one is set); each value
// can be overridden by an environment variable. Held in the registry.
#include <QString>
#include <QStringList>

class InstallSettings {
public:
    QString dataDir;        // KAVENTO_DATA_DIR; default: the executable's directory
    QString backendUrl;     // KAVENTO_BACKEND_URL; base address ending in "/web-netty"
    QString socketUrl;      // KAVENTO_SOCKET_URL; "http://host:port" of the real-time server
    QString rsaPublicKeyFile; // KAVENTO_RSA_PUBKEY; PEM of the backend's public key
    QString preferencesDir; // where the preferences file lives (see AppPaths)
    QString adminSiteUrl;   // the shop administration site opened from the settings page
    QString remoteHelpPath; // the remote-help client started from the settings page
    QString legacyAccount;  // preset of the legacy shop login page (empty by default)
    QString legacyPassword;
    QString serviceHotline; // merchant service line shown when the shop's agent gives none
    // A new member's payment password when the register form leaves it empty (six digits).
    QString defaultMemberPassword = QStringLiteral("123456");
    // Serial ports for a scale or an LED display beyond those the serial library lists (ptys,
    // adapters it cannot see); "serialPorts" in the file, KAVENTO_SERIAL_PORTS (comma-separated).
    QStringList serialPorts;

    // Reads the settings file and the environment.
    static InstallSettings load();
    // The registered settings, loading and registering them on first use.
    static const InstallSettings& current();
    // The backend's public key as PEM text (empty when the file cannot be read).
    QString rsaPublicKeyPem() const;
};
