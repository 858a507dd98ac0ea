// What every page must satisfy, whatever the date and the configuration
// file: checked by the fuzz targets after each run, aborting on a breach.
#pragma once

#include "app/clock.hpp"
#include "app/config.hpp"
#include "app/run.hpp"
#include "support/memory_source.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

// Runs the whole page in every mode, UTF8 with colour and without, for date
// with the given configuration content and checks every invariant of the
// output.
void check_page(const LocalDate& date, const std::uint8_t* config, std::size_t size, std::size_t chunk);

// A run for a day the page cannot show: status 1 and nothing written. The
// refusal comes before the mode makes any difference, so one mode is run.
void check_refusal(const Today& today);
