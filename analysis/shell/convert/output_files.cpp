#include "analysis/shell/convert/output_files.h"

#include "analysis/shell/side_files.h"
#include "common/atomic_file.h"
#include "common/user_error.h"

#include <filesystem>
#include <memory>

namespace shell::convert {

namespace fs = std::filesystem;

std::string RriPathFor(const std::string& sourcePath, const std::string& outputName) {
    fs::path p(sourcePath);
    if (!outputName.empty()) return (p.parent_path() / outputName).string();
    p.replace_extension("RRI");
    return p.string();
}

namespace {

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec, ec2;
    const fs::path pa = fs::weakly_canonical(a, ec);
    const fs::path pb = fs::weakly_canonical(b, ec2);
    return (!ec && !ec2 && pa == pb) || fs::equivalent(a, b, ec2);
}

}  // namespace

std::vector<OutputFile> OutputFiles(const std::string& rriPath, const Conversion& c, const std::string& sourcePath) {
    std::vector<OutputFile> files{{rriPath, c.rri}};
    const std::string ema = SideFilePath(rriPath, "ema");
    if (c.markers)
        files.push_back({ema, *c.markers});
    else if (sourcePath.empty() || !SameFile(sourcePath, ema))
        files.push_back({ema, {}, true});
    if (c.patientRecord) files.push_back({SideFilePath(rriPath, "rec"), *c.patientRecord});
    return files;
}

std::optional<Diagnostic> CheckAgainstSource(const std::string& sourcePath, const std::vector<OutputFile>& files) {
    for (const OutputFile& f : files)
        if (!f.remove && SameFile(sourcePath, f.path))
            return Diagnostic{DiagnosticKind::kOverwritesSource, 0, kOverwritesSourceText, 0};
    return std::nullopt;
}

bool Touches(const std::vector<OutputFile>& files, const std::string& path) {
    for (const OutputFile& f : files)
        if (SameFile(path, f.path)) return true;
    return false;
}

namespace {

// The previous file of a target while the new one is renamed into place: a second name (hard link, else a
// copy), so the target itself is replaced in one rename.
struct Previous {
    fs::path target, backup;
    bool existed = false;
    bool replaced = false;
};

fs::path BackupName(const fs::path& target) { return fs::path(target.string() + ".previous~"); }

}  // namespace

void WriteTogether(const std::vector<OutputFile>& files) {
    std::vector<std::unique_ptr<common::AtomicOutFile>> outs;
    for (const OutputFile& f : files) {
        outs.push_back(f.remove ? nullptr : std::make_unique<common::AtomicOutFile>(f.path));
        if (outs.back()) outs.back()->Write(f.text);
    }
    std::vector<Previous> previous(files.size());
    auto rollBack = [&previous] {
        for (Previous& p : previous) {
            std::error_code ec;
            if (p.replaced && p.existed)
                fs::rename(p.backup, p.target, ec);
            else if (p.replaced)
                fs::remove(p.target, ec);
            else if (p.existed)
                fs::remove(p.backup, ec);
        }
    };
    try {
        for (std::size_t i = 0; i < files.size(); ++i) {
            Previous& p = previous[i];
            p.target = files[i].path;
            p.backup = BackupName(p.target);
            std::error_code ec;
            p.existed = fs::is_regular_file(p.target, ec);
            if (p.existed) {
                fs::remove(p.backup, ec);
                fs::create_hard_link(p.target, p.backup, ec);
                if (ec) fs::copy_file(p.target, p.backup, fs::copy_options::overwrite_existing, ec);
                if (ec) throw common::UserError("Cannot keep a copy of " + p.target.string() + ": " + ec.message());
            }
        }
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (outs[i]) {
                outs[i]->Commit();
            } else if (previous[i].existed) {
                std::error_code ec;
                fs::remove(previous[i].target, ec);
                if (ec) throw common::UserError("Cannot remove " + previous[i].target.string() + ": " + ec.message());
            } else {
                continue;
            }
            previous[i].replaced = true;
        }
    } catch (...) {
        rollBack();
        throw;
    }
    for (Previous& p : previous) {
        std::error_code ec;
        if (p.existed) fs::remove(p.backup, ec);
    }
}

}  // namespace shell::convert
