// The translations as the build compiles them from po/*.po: one table per language.
#pragma once

struct CatalogueEntry {
    const char* english;  // with its context first and "\004" between where it has one
    const char* translated;
};

struct Catalogue {
    const char* code;  // "cs"
    const CatalogueEntry* entries;
    int count;
};

extern const Catalogue CATALOGUES[];
extern const int CATALOGUE_COUNT;
