#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace flurrin::fuzz {

// libFuzzer's bytes without a copy; they live for the one call.
inline QByteArray bytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

} // namespace flurrin::fuzz
