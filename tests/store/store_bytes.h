// Store files spelled out byte by byte, for tests that compare whole files.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

// 0xFF, the key, 0xFE, the length as 4 bytes little-endian, the value.
inline std::string Record(const std::string& key, const std::string& value) {
    std::string out = "\xFF" + key + "\xFE";
    const uint32_t n = static_cast<uint32_t>(value.size());
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((n >> shift) & 0xFF));
    return out + value;
}

// The magic followed by these records, in order.
inline std::string StoreFile(std::initializer_list<std::pair<std::string, std::string>> records) {
    std::string out = "VLM_";
    for (const auto& [key, value] : records) out += Record(key, value);
    return out;
}
