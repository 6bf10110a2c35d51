/*
 * Maps registry key paths onto QSettings stores, one per product: INI files when folder_ is set,
 * the native registry otherwise. Resolve splits a path into product and group, Store supplies the
 * product's QSettings, and the Enter functions walk down the group one level at a time. The
 * QSettings objects are cached and shared between calls, so a method that enters a group has to go
 * back to the root with LeaveAll before it returns. Names are looked up without regard to case,
 * and an existing spelling is reused.
 */
#include "common/platform/qsettings_registry.h"

#include "common/user_error.h"

#include <QFile>
#include <QSettings>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

namespace {

const char* const kMaker = "Tarvolin";

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Empty parts are dropped, so leading, trailing and doubled separators make no difference:
// "/Tarvolin//Qumo/" gives "Tarvolin" and "Qumo".
std::vector<std::string> Components(std::string_view path) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : path) {
        if (c == '/' || c == '\\') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// Registry names compare without regard to case; the INI file keeps the spelling first written.
std::optional<QString> FindName(const QStringList& names, const QString& want) {
    for (const QString& n : names)
        if (n.compare(want, Qt::CaseInsensitive) == 0) return n;
    return std::nullopt;
}

// Enters the group path (resolving each level's spelling); false when a level does not exist.
bool EnterExisting(QSettings& s, const std::string& group) {
    for (const std::string& part : Components(group)) {
        // childGroups lists only the direct children of the current group, so the lookup is
        // repeated after each beginGroup.
        const auto name = FindName(s.childGroups(), Q(part));
        // The levels entered so far stay open here; the caller runs LeaveAll whatever the result.
        if (!name) return false;
        s.beginGroup(*name);
    }
    return true;
}

// Differs from EnterExisting in that a missing level is entered under the given spelling; it comes
// into being with the first value set inside it.
void EnterForWrite(QSettings& s, const std::string& group) {
    for (const std::string& part : Components(group)) {
        const auto name = FindName(s.childGroups(), Q(part));
        s.beginGroup(name ? *name : Q(part));
    }
}

// A group left open would be put in front of every name the next user of the same cached object
// asks for.
void LeaveAll(QSettings& s) {
    while (!s.group().isEmpty()) s.endGroup();
}

}  // namespace

QSettingsRegistry::QSettingsRegistry() {
#ifndef Q_OS_WIN
    // The probe only serves to ask Qt for a path and is never written. Its file is <config
    // folder>/Tarvolin/probe.ini, so two parent_path steps lead to the config folder.
    const QSettings probe(QSettings::IniFormat, QSettings::UserScope, kMaker, QStringLiteral("probe"));
    folder_ = fs::path(probe.fileName().toStdString()).parent_path().parent_path();
#endif
}

QSettingsRegistry::QSettingsRegistry(const fs::path& folder) : folder_(folder) {}

QSettingsRegistry::~QSettingsRegistry() = default;

QSettingsRegistry::Target QSettingsRegistry::Resolve(std::string_view keyPath, std::string& product,
                                                     std::string& group) const {
    const auto parts = Components(keyPath);
    // `product` and `group` are set only for Target::Product; on the other two results the caller
    // must not use them.
    if (parts.empty() || Q(parts[0]).compare(Q(kMaker), Qt::CaseInsensitive) != 0) return Target::None;
    if (parts.size() == 1) return Target::Maker;
    product = parts[1];
    group.clear();
    // "Tarvolin/Qumo/A/B" gives the product "Qumo" and the group "A/B", always joined with '/',
    // which QSettings takes as its group separator.
    for (std::size_t i = 2; i < parts.size(); ++i) {
        if (!group.empty()) group += '/';
        group += parts[i];
    }
    return Target::Product;
}

fs::path QSettingsRegistry::ProductFile(const std::string& product) const {
    const fs::path maker = *folder_ / kMaker;
    const QString want = Q(product) + QStringLiteral(".ini");
    // With the error code a missing maker folder yields an empty listing instead of an exception,
    // and the path put together at the end is returned. The result may therefore name a file that
    // does not exist yet.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(maker, ec))
        if (QString::fromStdString(e.path().filename().string()).compare(want, Qt::CaseInsensitive) == 0)
            return e.path();
    return maker / (product + ".ini");
}

bool QSettingsRegistry::ProductExists(const std::string& product) const {
    if (folder_) {
        std::error_code ec;
        return fs::is_regular_file(ProductFile(product), ec);
    }
    // Opened at the maker key itself, QSettings shows each product as a child group.
    QSettings maker(QStringLiteral("HKEY_CURRENT_USER\\Software\\") + kMaker, QSettings::NativeFormat);
    return FindName(maker.childGroups(), Q(product)).has_value();
}

QSettings& QSettingsRegistry::Store(const std::string& product) const {
    // The lower-case id lets "Qumo" and "QUMO" share one QSettings object, so neither works on a
    // stale copy of the other's values.
    const std::string id = Q(product).toLower().toStdString();
    // A new product gets an empty pointer here, filled just below. Entries are never removed, so
    // the returned reference stays valid as long as this registry object.
    std::unique_ptr<QSettings>& s = stores_[id];
    if (!s) {
        if (folder_)
            s = std::make_unique<QSettings>(QString::fromStdString(ProductFile(product).string()),
                                            QSettings::IniFormat);
        else
            s = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, kMaker, Q(product));
    }
    return *s;
}

bool QSettingsRegistry::KeyExists(std::string_view keyPath) const {
    std::string product, group;
    const Target t = Resolve(keyPath, product, group);
    if (t == Target::None) return false;
    if (t == Target::Maker) {
        if (folder_) {
            std::error_code ec;
            return fs::is_directory(*folder_ / kMaker, ec);
        }
        QSettings maker(QStringLiteral("HKEY_CURRENT_USER\\Software\\") + kMaker, QSettings::NativeFormat);
        return !maker.childGroups().isEmpty() || !maker.childKeys().isEmpty();
    }
    // Asked before Store, so that a query about an unknown product opens no store for it.
    if (!ProductExists(product)) return false;
    if (group.empty()) return true;
    QSettings& s = Store(product);
    // Picks up what other programs have written since the cached object last read its store.
    s.sync();
    const bool found = EnterExisting(s, group);
    LeaveAll(s);
    return found;
}

void QSettingsRegistry::CreateKey(std::string_view keyPath) {
    std::string product, group;
    const Target t = Resolve(keyPath, product, group);
    if (t == Target::None) throw std::invalid_argument("registry key outside the maker key: " + std::string(keyPath));
    // The registry creates keys with their first value; only the file layout needs the folder and file now.
    if (!folder_) return;
    std::error_code ec;
    // An existing folder is no error here, so CreateKey can be called repeatedly.
    fs::create_directories(*folder_ / kMaker, ec);
    if (ec) throw common::UserError("Cannot create the settings folder " + (*folder_ / kMaker).string());
    if (t == Target::Product) {
        QFile file(QString::fromStdString(ProductFile(product).string()));
        // Append keeps the contents if the file appears between the check and the open; WriteOnly
        // alone would truncate it.
        if (!file.exists() && !file.open(QIODevice::WriteOnly | QIODevice::Append))
            throw common::UserError("Cannot create the settings file " + file.fileName().toStdString());
    }
}

std::optional<std::string> QSettingsRegistry::ReadString(std::string_view keyPath, std::string_view name) const {
    std::string product, group;
    if (Resolve(keyPath, product, group) != Target::Product || !ProductExists(product)) return std::nullopt;
    QSettings& s = Store(product);
    s.sync();
    std::optional<std::string> result;
    if (EnterExisting(s, group)) {
        if (const auto key = FindName(s.childKeys(), Q(name))) {
            const QVariant v = s.value(*key);
            // QSettings reads an unquoted INI value with commas as a list. Joining the parts gives
            // a text again: "10,20" arrives as two strings and leaves as "10,20".
            const QString text =
                v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(',')) : v.toString();
            result = text.toStdString();
        }
    }
    LeaveAll(s);
    return result;
}

void QSettingsRegistry::WriteString(std::string_view keyPath, std::string_view name, std::string_view value) {
    std::string product, group;
    if (Resolve(keyPath, product, group) != Target::Product)
        throw std::invalid_argument("registry key outside the maker key: " + std::string(keyPath));
    if (folder_) CreateKey(std::string(kMaker) + "/" + product);  // maker folder and product file
    QSettings& s = Store(product);
    s.sync();
    EnterForWrite(s, group);
    // Reusing the spelling found keeps the INI file from holding two entries that differ only in
    // case.
    const auto existing = FindName(s.childKeys(), Q(name));
    s.setValue(existing ? *existing : Q(name), Q(value));
    LeaveAll(s);
    s.sync();
    // Checked after the sync, because setValue only changes memory and a failed write shows up
    // when the store is flushed.
    if (s.status() != QSettings::NoError)
        throw common::UserError("Cannot write the registry value " + std::string(name));
}

}  // namespace platform
