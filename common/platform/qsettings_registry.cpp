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
        const auto name = FindName(s.childGroups(), Q(part));
        if (!name) return false;
        s.beginGroup(*name);
    }
    return true;
}

void EnterForWrite(QSettings& s, const std::string& group) {
    for (const std::string& part : Components(group)) {
        const auto name = FindName(s.childGroups(), Q(part));
        s.beginGroup(name ? *name : Q(part));
    }
}

void LeaveAll(QSettings& s) {
    while (!s.group().isEmpty()) s.endGroup();
}

}  // namespace

QSettingsRegistry::QSettingsRegistry(std::string product) : product_(std::move(product)) {
#ifdef Q_OS_WIN
    settings_ = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, kMaker, Q(product_));
#else
    const QSettings probe(QSettings::IniFormat, QSettings::UserScope, kMaker, Q(product_));
    folder_ = fs::path(probe.fileName().toStdString()).parent_path().parent_path();
    settings_ = std::make_unique<QSettings>(QString::fromStdString((*folder_ / kMaker / (product_ + ".ini")).string()),
                                            QSettings::IniFormat);
#endif
}

QSettingsRegistry::QSettingsRegistry(std::string product, const fs::path& folder)
    : product_(std::move(product)), folder_(folder) {
    settings_ = std::make_unique<QSettings>(QString::fromStdString((folder / kMaker / (product_ + ".ini")).string()),
                                            QSettings::IniFormat);
}

QSettingsRegistry::~QSettingsRegistry() = default;

QSettingsRegistry::Target QSettingsRegistry::Resolve(std::string_view keyPath, std::string& group) const {
    const auto parts = Components(keyPath);
    if (parts.empty() || Q(parts[0]).compare(Q(kMaker), Qt::CaseInsensitive) != 0) return Target::None;
    if (parts.size() == 1) return Target::Maker;
    if (Q(parts[1]).compare(Q(product_), Qt::CaseInsensitive) != 0) return Target::None;
    group.clear();
    for (std::size_t i = 2; i < parts.size(); ++i) {
        if (!group.empty()) group += '/';
        group += parts[i];
    }
    return Target::Product;
}

bool QSettingsRegistry::KeyExists(std::string_view keyPath) const {
    std::string group;
    const Target t = Resolve(keyPath, group);
    if (t == Target::None) return false;
    if (folder_) {
        std::error_code ec;
        if (t == Target::Maker) return fs::is_directory(*folder_ / kMaker, ec);
        if (!fs::is_regular_file(*folder_ / kMaker / (product_ + ".ini"), ec)) return false;
    } else {
        QSettings maker(QStringLiteral("HKEY_CURRENT_USER\\Software\\") + kMaker, QSettings::NativeFormat);
        if (t == Target::Maker) return !maker.childGroups().isEmpty() || !maker.childKeys().isEmpty();
        if (!FindName(maker.childGroups(), Q(product_))) return false;
    }
    if (group.empty()) return true;
    settings_->sync();
    const bool found = EnterExisting(*settings_, group);
    LeaveAll(*settings_);
    return found;
}

void QSettingsRegistry::CreateKey(std::string_view keyPath) {
    std::string group;
    const Target t = Resolve(keyPath, group);
    if (t == Target::None) throw std::invalid_argument("registry key outside the product: " + std::string(keyPath));
    // The registry creates keys with their first value; only the file layout needs the folder and file now.
    if (!folder_) return;
    std::error_code ec;
    fs::create_directories(*folder_ / kMaker, ec);
    if (ec) throw common::UserError("Cannot create the settings folder " + (*folder_ / kMaker).string());
    if (t == Target::Product) {
        QFile file(QString::fromStdString((*folder_ / kMaker / (product_ + ".ini")).string()));
        if (!file.exists() && !file.open(QIODevice::WriteOnly | QIODevice::Append))
            throw common::UserError("Cannot create the settings file " + file.fileName().toStdString());
    }
}

std::optional<std::string> QSettingsRegistry::ReadString(std::string_view keyPath, std::string_view name) const {
    std::string group;
    if (Resolve(keyPath, group) != Target::Product) return std::nullopt;
    settings_->sync();
    std::optional<std::string> result;
    if (EnterExisting(*settings_, group)) {
        if (const auto key = FindName(settings_->childKeys(), Q(name))) {
            const QVariant v = settings_->value(*key);
            const QString text =
                v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(',')) : v.toString();
            result = text.toStdString();
        }
    }
    LeaveAll(*settings_);
    return result;
}

void QSettingsRegistry::WriteString(std::string_view keyPath, std::string_view name, std::string_view value) {
    std::string group;
    if (Resolve(keyPath, group) != Target::Product)
        throw std::invalid_argument("registry key outside the product: " + std::string(keyPath));
    if (folder_) CreateKey(std::string(kMaker) + "/" + product_);  // maker folder and product file
    settings_->sync();
    EnterForWrite(*settings_, group);
    const auto existing = FindName(settings_->childKeys(), Q(name));
    settings_->setValue(existing ? *existing : Q(name), Q(value));
    LeaveAll(*settings_);
    settings_->sync();
    if (settings_->status() != QSettings::NoError)
        throw common::UserError("Cannot write the registry value " + std::string(name));
}

}  // namespace platform
