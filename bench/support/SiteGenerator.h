// Reproducible test sites for the benchmarks: P pages of C components of
// every type (rich text, pictures, gradient shapes, navigation bars, tables,
// forms, scripts, media ...) drawn from a seed, with the picture and media
// files they reference written beside the site.
#pragma once

#include "app/AppSettings.h"

#include <QString>

#include <cstdint>
#include <memory>

class TXMLWebSite;

struct SiteGeneratorOptions {
    std::uint32_t seed = 1;
    int pages = 5;
    int components = 20; // per page
};

// A small deterministic random source (the same numbers on every platform
// and library, unlike the std distributions).
class BenchRandom {
public:
    explicit BenchRandom(std::uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint64_t next();
    // A number in [lo, hi].
    int range(int lo, int hi);
    bool chance(int percent) { return range(1, 100) <= percent; }

private:
    std::uint64_t m_state;
};

// Writes the files a generated site refers to (pictures in several formats,
// two files of one name in different folders, a movie, a sound) into
// folder/media; returns that folder. The same seed writes the same bytes.
QString WriteSiteMedia(const QString& folder, std::uint32_t seed);

// Fills a new site (site.NewSite() is called here) with the generated pages;
// files are referenced in mediaFolder (see WriteSiteMedia). The same options
// give the same document. Needs a QGuiApplication (rich text layout).
void BuildGeneratedSite(TXMLWebSite& site, const SiteGeneratorOptions& options,
                        const QString& mediaFolder);

// Writes folder/site.wss and its media for options; returns the site file's
// path. Throws std::runtime_error when a file cannot be written.
QString GenerateSiteFile(const AppContext& context, const SiteGeneratorOptions& options,
                         const QString& folder);
