/*
 * Starts a program detached through QProcess, after turning the UTF-8 strings into Qt's; an empty
 * program name fails before Qt is asked.
 */
#include "common/platform/process.h"

#include <QProcess>
#include <QStringList>

namespace platform {

bool StartDetached(const std::string& program, const std::vector<std::string>& arguments) {
    if (program.empty()) return false;
    QStringList args;
    args.reserve(static_cast<qsizetype>(arguments.size()));
    for (const auto& a : arguments) args << QString::fromStdString(a);
    return QProcess::startDetached(QString::fromStdString(program), args);
}

}  // namespace platform
