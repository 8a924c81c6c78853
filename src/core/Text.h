#pragma once

#include <QDebug>
#include <QHash>
#include <QHashFunctions>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

// One text field of a soldier's record, in 8 bytes instead of a QString's 24: a
// formation holds 22 of them per soldier, so this is most of its memory.
//
// The text is kept as UTF-8. Up to 7 bytes (ranks, flags, scores, counts, most
// labels) live inside the object itself; longer texts live in one block of their
// own that copies share, counted, like a QString's. A null text and an empty one are
// told apart as QString tells them apart, so that what is stored goes back as it came.
//
// Reading it as a QString makes one (the short texts are decoded afresh); the passes
// over a whole formation compare and hash it as it is instead.
class Text {
  public:
    Text() noexcept = default;
    Text(const QString& text) : Text(QStringView(text), text.isNull()) {}  // NOLINT: implicit
    Text(QStringView text) : Text(text, text.isNull()) {}                  // NOLINT: implicit
    Text(QLatin1StringView text) : Text(QString(text)) {}                  // NOLINT: implicit
    Text(const char* utf8) : Text(QString::fromUtf8(utf8)) {}              // NOLINT: implicit
    Text(const Text& other) noexcept : m_bits(other.m_bits) { retain(); }
    Text(Text&& other) noexcept : m_bits(other.m_bits) { other.m_bits = 0; }
    Text& operator=(const Text& other) noexcept {
        Text copy(other);
        swap(copy);
        return *this;
    }
    Text& operator=(Text&& other) noexcept {
        Text moved(std::move(other));
        swap(moved);
        return *this;
    }
    ~Text() { release(); }

    // A short ASCII literal, made without any work at run time.
    template <std::size_t N>
    static constexpr Text ascii(const char (&text)[N]) {
        static_assert(N - 1 <= kInline, "a literal of at most 7 bytes");
        std::uint64_t bits = 1 | (std::uint64_t(N - 1) << 1);
        for (std::size_t i = 0; i + 1 < N; ++i) {
            bits |= std::uint64_t(static_cast<unsigned char>(text[i])) << (8 * (i + 1));
        }
        return Text(Bits{bits});
    }

    // Stored bytes as text, exactly as utf8Text reads them: a U+FEFF at the start
    // stays, an invalid sequence becomes U+FFFD (and is kept so, re-encoded).
    static Text fromUtf8(std::string_view utf8);

    void swap(Text& other) noexcept { std::swap(m_bits, other.m_bits); }

    QString toString() const;
    operator QString() const { return toString(); }  // NOLINT: implicit, as a field was

    std::string toStdString() const { return std::string(utf8()); }
    void clear() { release(); }

    bool isNull() const { return m_bits == 0; }
    bool isEmpty() const { return m_bits == 0 || m_bits == kEmpty; }
    // Equal for two texts that are one: copies of each other, or short texts with the
    // same bytes. Texts that differ here may still read the same.
    std::uint64_t identity() const { return m_bits; }
    // The text's bytes (UTF-8), valid while this object lives and is not assigned.
    std::string_view utf8() const {
        if (m_bits == 0) {
            return {};
        }
        if (isInline()) {
            return {reinterpret_cast<const char*>(&m_bits) + 1, size_t((m_bits >> 1) & 7)};
        }
        const auto* block = reinterpret_cast<const Block*>(m_bits);
        return {block->bytes, block->size};
    }

    friend bool operator==(const Text& a, const Text& b) { return a.utf8() == b.utf8(); }
    friend bool operator==(const Text& a, QStringView b) { return a.equals(b); }
    friend bool operator==(const Text& a, const QString& b) { return a.equals(b); }
    friend bool operator==(const Text& a, QLatin1StringView b) { return a.equals(b); }
    friend bool operator==(const Text& a, const char* b) { return a.utf8() == std::string_view(b); }
    friend size_t qHash(const Text& text, size_t seed = 0) noexcept {
        const std::string_view bytes = text.utf8();
        return qHashBits(bytes.data(), bytes.size(), seed);
    }

  private:
    // m_bits: 0 for a null text; with its lowest bit set, a short text held here
    // (its length in bits 1 to 3, its bytes in bytes 1 to 7); otherwise the address
    // of a shared Block.
    struct Block {
        std::atomic<std::uint32_t> references;
        std::uint32_t size;
        char bytes[1];
    };
    static constexpr std::uint64_t kEmpty = 1;
    static constexpr std::size_t kInline = 7;

    struct Bits {
        std::uint64_t value;
    };
    constexpr explicit Text(Bits bits) : m_bits(bits.value) {}
    Text(QStringView text, bool null);
    void assign(std::string_view utf8);
    bool equals(QStringView text) const;
    bool equals(QLatin1StringView text) const;
    bool isInline() const { return (m_bits & 1) != 0; }
    // A loaded formation copies and drops texts by the million: the checks stay inline.
    void retain() const noexcept {
        if (m_bits != 0 && !isInline()) {
            reinterpret_cast<Block*>(m_bits)->references.fetch_add(1, std::memory_order_relaxed);
        }
    }
    void release() noexcept {
        if (m_bits != 0 && !isInline()) {
            dropBlock();
        }
        m_bits = 0;
    }
    void dropBlock() noexcept;

    std::uint64_t m_bits = 0;
};

QDebug operator<<(QDebug debug, const Text& text);

// Remembers what was worked out for a text by its identity. Loaded records share one
// text for a repeated value (a unit has a few hundred distinct scores, reviews and
// labels among many thousands of soldiers), and a short one is its own identity, so
// most look-ups find the very text met before and skip the work. A text met under
// another identity is simply worked out again.
template <typename Result>
class SameTextMemo {
  public:
    template <typename Compute>
    const Result& get(const Text& text, Compute compute) {
        const std::uint64_t identity = text.identity();
        // Every bit counts: short texts that begin alike ("41.65", "41.70") differ
        // only in their later bytes, and a shared text's address only in its middle bits.
        const std::uint64_t mixed = identity * 0x9E3779B97F4A7C15ULL;
        Entry& entry = m_entries[(mixed >> 56) % m_entries.size()];
        if (!entry.set || entry.text.identity() != identity) {
            // Holding the text keeps its block from being reused for another one.
            entry = {text, compute(), true};
        }
        return entry.result;
    }

  private:
    struct Entry {
        Text text;
        Result result{};
        bool set = false;
    };
    std::array<Entry, 256> m_entries{};
};

// Hands out one Text for each distinct QString given, so that the records a label
// is written to share it instead of holding a copy each.
class SharedTexts {
  public:
    const Text& get(const QString& text) {
        if (m_last && m_lastText.constData() == text.constData() &&
            m_lastText.size() == text.size()) {
            return *m_last;
        }
        auto found = m_texts.find(text);
        if (found == m_texts.end()) {
            found = m_texts.insert(text, Text(text));
        }
        m_lastText = text;
        m_last = &found.value();
        return *m_last;
    }

  private:
    QHash<QString, Text> m_texts;
    QString m_lastText;
    const Text* m_last = nullptr;
};
