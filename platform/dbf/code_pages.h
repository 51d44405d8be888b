#pragma once
// The code pages of dBase texts: which one a header's language driver names,
// and turning bytes of that page into text. The Western pages met in old
// archives (Windows-1252, DOS 437, 850 and 852) have tables of their own, so
// they decode the same whatever the Qt build; the others go through QStringDecoder.

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <array>
#include <optional>

namespace dbf {

// The code page named by a language driver id (header byte 29); 1252 when the
// id is 0 or unknown.
int codePageOfLanguageDriver(unsigned char id);

class TextDecoder {
public:
    explicit TextDecoder(int codePage);
    // False when no decoder exists for the page on this system.
    bool isValid() const;
    QString decode(QByteArrayView bytes) const;

private:
    const std::array<char16_t, 128>* table_ = nullptr; // bytes 0x80..0xFF
    mutable std::optional<QStringDecoder> qt_;
};

} // namespace dbf
