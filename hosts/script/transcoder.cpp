/*
 * Decodes one byte at a time, keeping an unpaired lead byte in pendingLead_ across calls, so
 * finish() has to follow the last feed() or that byte is lost.
 */
#include "hosts/script/transcoder.h"

#include "platform/charset.h"

std::string SjisTranscoder::feed(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        auto byte = static_cast<std::uint8_t>(c);
        if (pendingLead_ >= 0) {
            auto lead = static_cast<std::uint8_t>(pendingLead_);
            pendingLead_ = -1;
            if (charset::issjistrail(byte)) {
                out += charset::kanjiutf8(lead, byte);
                continue;
            }
            // The current byte is still unused and falls through: 81h then 0Ah gives the glyph of
            // 81h, then the line end.
            out += charset::glyph(lead);
        }
        if (byte < 0x20)
            out += c;
        else if (charset::issjislead(byte))
            pendingLead_ = byte;
        else
            out += charset::glyph(byte);
    }
    return out;
}

std::string SjisTranscoder::finish() {
    std::string out;
    if (pendingLead_ >= 0) out = charset::glyph(static_cast<std::uint8_t>(pendingLead_));
    // Leaves the object ready for another stream.
    pendingLead_ = -1;
    return out;
}
