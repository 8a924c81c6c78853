#pragma once

#include <QString>
#include <optional>

// Reads PDF files back with poppler-utils (a Debian package): nothing when its
// programs are not installed, so a test can skip with a message.

inline const char* const kPdfToolsMissing =
    "pdftotext, pdfinfo and pdffonts (Debian package poppler-utils) are not installed";

// The text of the file in content order (pdftotext -raw), every run of white space
// made one blank.
std::optional<QString> pdfText(const QString& path);

// The text of each page, in page order, made plain as pdfText makes it.
std::optional<QStringList> pdfPages(const QString& path);

// The fonts pdffonts lists, one a line after its heading.
std::optional<QString> pdfFonts(const QString& path);

// What pdfinfo says about the file ("Pages:          3\nPage size: ...").
std::optional<QString> pdfInfo(const QString& path);
