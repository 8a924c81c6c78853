/*
 * Builds, reads, compares and frees the 8-byte text. Input from UTF-16 and from stored bytes is
 * first brought to one UTF-8 form and then goes through assign, which packs it into the word or
 * allocates a counted block. Equality and hashing elsewhere rely on that form, since they look at
 * the bytes alone.
 */
#include "Text.h"

#include <QByteArray>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Utf8Text.h"

static_assert(sizeof(Text) == 8, "a record's text field is 8 bytes");
static_assert(std::endian::native == std::endian::little,
              "a short text's bytes follow its length byte in memory");

namespace {

bool isAscii(std::string_view bytes) {
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

}  // namespace

Text::Text(QStringView text, bool null) {
    // Leaves m_bits at 0. An empty text that is not null goes on to assign and becomes 1, which
    // keeps the two apart.
    if (null) {
        return;
    }
    const qsizetype size = text.size();
    bool ascii = true;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (!ascii) {
        const QByteArray utf8 = text.toUtf8();
        assign(std::string_view(utf8.constData(), size_t(utf8.size())));
        return;
    }
    // ASCII is its own UTF-8: no encoding pass, and a short one no allocation.
    char bytes[kInline];
    if (size_t(size) <= kInline) {
        for (qsizetype i = 0; i < size; ++i) {
            bytes[i] = char(text[i].unicode());
        }
        assign(std::string_view(bytes, size_t(size)));
        return;
    }
    std::string ascii8(size_t(size), '\0');
    for (qsizetype i = 0; i < size; ++i) {
        ascii8[size_t(i)] = char(text[i].unicode());
    }
    assign(ascii8);
}

Text Text::fromUtf8(std::string_view utf8) {
    Text text;
    if (isAscii(utf8)) {
        text.assign(utf8);
    } else {
        // Kept as the bytes that its text encodes to, so that two texts that read the
        // same are the same bytes (an invalid sequence reads as U+FFFD).
        const QByteArray canonical =
            utf8Text(utf8.data(), static_cast<qsizetype>(utf8.size())).toUtf8();
        text.assign(std::string_view(canonical.constData(), size_t(canonical.size())));
    }
    return text;
}

void Text::assign(std::string_view utf8) {
    // The old text goes first, so `utf8` must not point into this object's own bytes.
    release();
    if (utf8.size() <= kInline) {
        // "41" gives 1 | 2 << 1 = 5 in the lowest byte, then 0x34 and 0x31: 0x313405. Unused bytes
        // stay zero, so equal short texts have equal identities.
        std::uint64_t bits = 1 | (std::uint64_t(utf8.size()) << 1);
        if (!utf8.empty()) {
            std::memcpy(reinterpret_cast<char*>(&bits) + 1, utf8.data(), utf8.size());
        }
        m_bits = bits;
        return;
    }
    // The characters start at offset 8, so a text of 20 bytes takes 28, with no terminator. The
    // aligned address has its lowest bit clear and cannot pass for a short text.
    void* memory = std::malloc(offsetof(Block, bytes) + utf8.size());
    if (!memory) {
        throw std::bad_alloc();
    }
    auto* block = static_cast<Block*>(memory);
    // Raw memory holds no atomic until one is constructed in it; the count of 1 stands for this
    // object.
    new (&block->references) std::atomic<std::uint32_t>(1);
    block->size = std::uint32_t(utf8.size());
    std::memcpy(block->bytes, utf8.data(), utf8.size());
    m_bits = reinterpret_cast<std::uintptr_t>(block);
}

QString Text::toString() const {
    if (m_bits == 0) {
        return {};
    }
    const std::string_view bytes = utf8();
    // A non-null QString, unlike the one returned for a null text.
    if (bytes.empty()) {
        return QStringLiteral("");
    }
    if (isAscii(bytes)) {
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    }
    return utf8Text(bytes.data(), qsizetype(bytes.size()));
}

bool Text::equals(QStringView text) const {
    const std::string_view bytes = utf8();
    if (!isAscii(bytes)) {
        return toString() == text;
    }
    // In ASCII one byte is one UTF-16 unit, so lengths and units compare directly without making a
    // QString. A null text equals an empty one.
    if (qsizetype(bytes.size()) != text.size()) {
        return false;
    }
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (text[qsizetype(i)].unicode() != static_cast<unsigned char>(bytes[i])) {
            return false;
        }
    }
    return true;
}

bool Text::equals(QLatin1StringView text) const {
    const std::string_view latin1(text.data(), size_t(text.size()));
    if (isAscii(latin1)) {
        return utf8() == latin1;  // ASCII reads the same in both
    }
    // Above 0x7F the encodings differ: 0xE9 is one byte in Latin-1 but two in UTF-8.
    return equals(QStringView(QString(text)));
}

void Text::dropBlock() noexcept {
    auto* block = reinterpret_cast<Block*>(m_bits);
    // Only for a word that holds a block's address. Whoever takes the count from 1 to 0 frees the
    // block, and the ordering makes the other owners' earlier use of it visible first.
    if (block->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        block->references.~atomic();
        std::free(block);
    }
}

QDebug operator<<(QDebug debug, const Text& text) {
    return debug << text.toString();
}
