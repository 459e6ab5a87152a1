#pragma once

#include "core/list/Section.h"
#include "core/list/SectionModel.h"
#include "core/list/Watch.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace zelmox::test {

// A watch with the fields a grid row shows; the rest keeps its default.
inline TWatchObject MakeWatch(const std::string& address, const std::string& description = "d",
                              std::int32_t scanType = ScanEntireFile) {
    TWatchObject object;
    object.Watch.Address = address;
    object.Watch.Description = description;
    object.Watch.ScanType = scanType;
    object.Watch.AddressMD5 = ComputeAddressMD5(object.Watch);
    object.Watch.Added = "2007/02/01 18:30.05";
    object.Watch.LastScan = "n/a";
    object.Watch.LastChange = "n/a";
    object.Watch.BeforeChange = "n/a";
    return object;
}

// The piece, times times over: the pages and lines that bounds are tried on.
inline std::string Repeat(std::string_view piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        text.append(piece);
    }
    return text;
}

// Lines joined the way a data file holds them: each one ended by CR LF.
inline std::string CrLf(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (const std::string_view line : lines) {
        text.append(line);
        text.append("\r\n");
    }
    return text;
}

inline const TWatch& WatchOf(const SectionModel& model, int tab, int row) {
    return model.Tab(tab).Row(row).Object.Watch;
}

} // namespace zelmox::test
