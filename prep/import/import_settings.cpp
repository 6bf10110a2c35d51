#include "prep/import/import_settings.h"

#include <type_traits>

namespace importer {

void ReadImportSettings(const common::IniFile& ini, const std::string& sec, unsigned keys, TImportSettings& s) {
    const auto readInt = [&](const char* key, auto& field) {
        field = static_cast<std::remove_reference_t<decltype(field)>>(ini.ReadInt(sec, key, field));
    };
    if (keys & kKeySourceDir) s.SourceDir = ini.ReadString(sec, "source directory", s.SourceDir).substr(0, 255);
    if (keys & kKeyDeleteSource) readInt("delete source", s.DeleteSource);
    if (keys & kKeySamplingRate) readInt("sampling rate", s.SamplingRate);
    if (keys & kKeyOffset) readInt("offset", s.Offset);
    if (keys & kKeyDataFormat) readInt("format", s.DataFormat);
    if (keys & kKeyEcgChannel) readInt("ECG channel", s.EcgChannel);
    if (keys & kKeyChannelCount) readInt("no. of channels", s.ChannelCount);
    if (keys & kKeyEcgGain) s.EcgGain = ini.ReadFloat(sec, "ECG gain", s.EcgGain);
    if (keys & kKeyZeroAdj) readInt("zero adj.", s.ZeroAdj);
    if (keys & kKeyInvert) s.Invert = ini.ReadBool(sec, "invert", s.Invert);
    if (keys & kKeyFilter) s.Filter = ini.ReadBool(sec, "filter", s.Filter);
    if (keys & kKeySmooth) readInt("smooth", s.Smooth);
}

void WriteImportSettings(common::IniFile& ini, const std::string& sec, unsigned keys, const TImportSettings& s) {
    if (keys & kKeySourceDir) ini.WriteString(sec, "source directory", s.SourceDir.substr(0, 255));
    if (keys & kKeyDeleteSource) ini.WriteInt(sec, "delete source", s.DeleteSource);
    if (keys & kKeySamplingRate) ini.WriteInt(sec, "sampling rate", s.SamplingRate);
    if (keys & kKeyOffset) ini.WriteInt(sec, "offset", s.Offset);
    if (keys & kKeyDataFormat) ini.WriteInt(sec, "format", s.DataFormat);
    if (keys & kKeyEcgChannel) ini.WriteInt(sec, "ECG channel", s.EcgChannel);
    if (keys & kKeyChannelCount) ini.WriteInt(sec, "no. of channels", s.ChannelCount);
    if (keys & kKeyEcgGain) ini.WriteFloat(sec, "ECG gain", s.EcgGain);
    if (keys & kKeyZeroAdj) ini.WriteInt(sec, "zero adj.", s.ZeroAdj);
    if (keys & kKeyInvert) ini.WriteBool(sec, "invert", s.Invert);
    if (keys & kKeyFilter) ini.WriteBool(sec, "filter", s.Filter);
    if (keys & kKeySmooth) ini.WriteInt(sec, "smooth", s.Smooth);
}

}  // namespace importer
