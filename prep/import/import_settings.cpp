/*
 * Moves import settings between an INI section and TImportSettings. The bit mask `keys` picks the
 * settings that take part, so callers can share one structure while each handles just the keys it
 * uses. Reading and writing test the same bits and use the same key names, so a new setting needs
 * its line in both functions.
 */
#include "prep/import/import_settings.h"

#include <type_traits>

#include "prep/shell/settings_keys.h"

namespace importer {

namespace ik = prep::ini_key;

// Fields whose bit is not set are left as they are. For the others the field's present value is
// passed along as the default, so `s` should be filled before the call.
void ReadImportSettings(const common::IniFile& ini, const std::string& sec, unsigned keys, TImportSettings& s) {
    const auto readInt = [&](const char* key, auto& field) {
        // Inside the lambda the field's type is a reference; it is stripped so that the cast
        // yields a plain value of the field's own type.
        field = static_cast<std::remove_reference_t<decltype(field)>>(ini.ReadInt(sec, key, field));
    };
    // Cut to 255 bytes here and again on writing, so both directions keep the same limit.
    if (keys & kKeySourceDir) s.SourceDir = ini.ReadString(sec, ik::kSourceDirectory, s.SourceDir).substr(0, 255);
    if (keys & kKeyDeleteSource) readInt(ik::kDeleteSource, s.DeleteSource);
    if (keys & kKeySamplingRate) readInt(ik::kSamplingRate, s.SamplingRate);
    if (keys & kKeyOffset) readInt(ik::kOffset, s.Offset);
    if (keys & kKeyDataFormat) readInt(ik::kDataFormat, s.DataFormat);
    if (keys & kKeyEcgChannel) readInt(ik::kEcgChannel, s.EcgChannel);
    if (keys & kKeyChannelCount) readInt(ik::kChannelCount, s.ChannelCount);
    // Read as a floating-point number, since readInt would lose the fraction of a gain such as
    // 0.5.
    if (keys & kKeyEcgGain) s.EcgGain = ini.ReadFloat(sec, ik::kEcgGain, s.EcgGain);
    if (keys & kKeyZeroAdj) readInt(ik::kZeroAdj, s.ZeroAdj);
    if (keys & kKeyInvert) s.Invert = ini.ReadBool(sec, ik::kInvert, s.Invert);
    if (keys & kKeyFilter) s.Filter = ini.ReadBool(sec, ik::kFilter, s.Filter);
    if (keys & kKeySmooth) readInt(ik::kSmooth, s.Smooth);
}

// Keys whose bit is not set are not written, so this call leaves their entries in the section
// alone.
void WriteImportSettings(common::IniFile& ini, const std::string& sec, unsigned keys, const TImportSettings& s) {
    if (keys & kKeySourceDir) ini.WriteString(sec, ik::kSourceDirectory, s.SourceDir.substr(0, 255));
    if (keys & kKeyDeleteSource) ini.WriteInt(sec, ik::kDeleteSource, s.DeleteSource);
    if (keys & kKeySamplingRate) ini.WriteInt(sec, ik::kSamplingRate, s.SamplingRate);
    if (keys & kKeyOffset) ini.WriteInt(sec, ik::kOffset, s.Offset);
    if (keys & kKeyDataFormat) ini.WriteInt(sec, ik::kDataFormat, s.DataFormat);
    if (keys & kKeyEcgChannel) ini.WriteInt(sec, ik::kEcgChannel, s.EcgChannel);
    if (keys & kKeyChannelCount) ini.WriteInt(sec, ik::kChannelCount, s.ChannelCount);
    if (keys & kKeyEcgGain) ini.WriteFloat(sec, ik::kEcgGain, s.EcgGain);
    if (keys & kKeyZeroAdj) ini.WriteInt(sec, ik::kZeroAdj, s.ZeroAdj);
    if (keys & kKeyInvert) ini.WriteBool(sec, ik::kInvert, s.Invert);
    if (keys & kKeyFilter) ini.WriteBool(sec, ik::kFilter, s.Filter);
    if (keys & kKeySmooth) ini.WriteInt(sec, ik::kSmooth, s.Smooth);
}

}  // namespace importer
