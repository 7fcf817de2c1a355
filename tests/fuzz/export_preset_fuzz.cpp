// An export preset arrives as JSON inside an accountant kit. Whatever it
// holds, decoding either fails cleanly or gives a preset whose CSV and whose
// texts in a workbook are written without fault.
#include "export/ExportPreset.h"
#include "export/XLSXWriter.h"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    rz::XLSXWriter::escape(text);
    rz::XLSXWriter::sheetName(text);
    rz::XLSXWriter::isPlainNumber(text);
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        return 0;
    }
    try {
        const auto preset = json.get<rz::ExportPreset>();
        rz::LedgerRow row;
        for (rz::LedgerColumn column : rz::allCases<rz::LedgerColumn>()) {
            row.values[column] = text.substr(0, 64);
        }
        row.isVoid = size % 2 == 0;
        row.isIncome = size % 3 == 0;
        preset.csvData({row, rz::LedgerRow{}});
    } catch (const rz::DataCorrupted&) {
    } catch (const rz::ExportPresetValidationError&) {
    } catch (const nlohmann::json::exception&) {
    }
    return 0;
}
