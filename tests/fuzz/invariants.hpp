// What every page must satisfy, whatever the date and the configuration
// file: checked by the fuzz targets after each run, aborting on a breach.
#pragma once

#include "app/clock.hpp"
#include "app/config.hpp"
#include "app/run.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

// A configuration file held in memory, handed out in chunks of at most
// chunk bytes so that lines straddle the reader's refills.
struct MemorySource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
    std::size_t chunk;
};

DosTextReader memory_reader(MemorySource& source);

// Runs the whole page in every mode for date with the given configuration
// content and checks every invariant of the output.
void check_page(const LocalDate& date, const std::uint8_t* config, std::size_t size, std::size_t chunk);

// A run for a day the page cannot show: status 1 and nothing written, in
// every mode.
void check_refusal(const Today& today);
