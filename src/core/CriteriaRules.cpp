#include "CriteriaRules.h"

#include <charconv>
#include <cmath>
#include <string>

namespace CriteriaRules {

QString twoDecimals(double value) {
    if (!std::isfinite(value)) {
        return QString::number(value);
    }
    // The shortest fixed-point text that reads back as the value; the largest double
    // needs 309 digits, the smallest 330 characters.
    char buffer[512];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    if (error != std::errc()) {
        return QString::number(value, 'f', 2);
    }
    std::string text(buffer, end);
    const std::size_t point = text.find('.');
    std::string whole = point == std::string::npos ? text : text.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    fraction.resize(std::max<std::size_t>(fraction.size(), 3), '0');

    // Keep two decimals and carry one up when the third is 5 or more.
    std::string digits = whole;
    digits.append(fraction, 0, 2);
    if (fraction[2] >= '5') {
        std::size_t i = digits.size();
        while (i > 0) {
            --i;
            if (digits[i] == '9') {
                digits[i] = '0';
                continue;
            }
            ++digits[i];
            break;
        }
        if (i == 0 && digits[0] == '0') {
            digits.insert(digits.begin(), '1');  // every digit carried over
        }
    }
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict, wrongly) inside
    // "literal" + std::string&&.
    std::string rounded;
    rounded.reserve(digits.size() + 2);
    if (value < 0 && !zero) {
        rounded += '-';
    }
    rounded.append(digits, 0, digits.size() - 2);
    rounded += '.';
    rounded.append(digits, digits.size() - 2, 2);
    return QString::fromLatin1(rounded.data(), static_cast<qsizetype>(rounded.size()));
}

QString categoryName(const QString& severity, const QString& kind, const QString& other) {
    return severity + QLatin1Char('(') + (kind == Other ? other : kind) + QLatin1Char(')');
}

}  // namespace CriteriaRules
