// Hayes modem commands on a serial port: send a command and see its echo, read and classify the
// modem's responses, and the fixed sequences for attention, reset, initialisation, dialling,
// answering and hanging up. Time-outs are in timer ticks; every wait runs the system tasks one
// tick at a time (main thread only) and ends early when the abort poll says so (Escape) or the
// port's device has hung up.
#pragma once

#include <cstddef>
#include <cstdint>

// Response codes (the table's); -1 nothing recognised in time.
constexpr int32_t MODEM_OK = 0;
constexpr int32_t MODEM_CONNECT = 1;
constexpr int32_t MODEM_RING = 2;
constexpr int32_t MODEM_NOCARRIER = 3;
constexpr int32_t MODEM_ERROR = 4;
constexpr int32_t MODEM_NODIALTONE = 6;
constexpr int32_t MODEM_BUSY = 7;
constexpr int32_t MODEM_NOANSWER = 8;

constexpr int32_t MODEM_COMMANDMAX = 49; // longest command sent
constexpr int32_t MODEM_DIALMAX = 31;    // longest dial string (prefix, comma, number)

struct modemresponseentry {
    const char *text;
    const char *numeric;
    int32_t code;
};
// The 20 responses, in table order.
extern const modemresponseentry modemresponses[20];

// Asked by the waits once a tick; nonzero ends the wait (the user pressed Escape). Null: none.
extern int32_t (*modemabortpoll)();
// Set once a numeric response has been recognised.
extern bool modemnumericmode;
// The text of the last response recognised ("" before any).
const char *modemlastresponse();
void modemforgetresponse();
// Puts back a response text kept earlier (the clean-up after a failed dial keeps the failure's).
void modemsetresponse(const char *text);

// Classifies one whole response line (without its line end): the row whose text is the longest
// one the line starts with, followed by the line's end or a non-digit; else a numeric response
// of 1 to 3 digits (a listed number gives its row; in numeric mode an unlisted one of 10 or more
// is a connect, 1). -1 when the line is no response (an echo, an empty line, a long number).
// Sets entry to the row recognised, or null.
int32_t modemclassify(const char *line, const modemresponseentry **entry);

// Sends command and "\r" (a command longer than 49 characters is not sent: 0), having waited a
// tenth of a second and emptied the receive side (and the send side first when purgesend), then
// reads the echo for up to a fifth of a second: 1 as soon as the command came back, else 0.
int32_t modemcommand(int32_t port, const char *command, bool purgesend);
// Reads whole lines for up to ticks and classifies them; the first response's code, or -1.
int32_t modemresponse(int32_t port, uint32_t ticks);
// "+++" between guard times, then "ATE1" and "AT", which must answer OK: 1, else 0.
int32_t modemattention(int32_t port);
// The string, then "ATE1Q0X4", each echoed and answered OK within two seconds: the last
// response (0 = OK), or 4 when a command is not echoed.
int32_t modeminit(int32_t port, const char *string);
int32_t modemreset(int32_t port);
int32_t modemhangup(int32_t port);
// Hangs up, then dials: command ("ATD" when null or empty) + "T" or "P" + number. The number
// must be at most 31 dialling characters (digits, * # , W @ ! P T, space, - ( )); anything else
// is refused (0) so that user text never becomes modem commands. Returns the echo result.
int32_t modemdial(int32_t port, const char *number, const char *dialcommand, bool tone);
// Hangs up, then "ATS0=1": answer on the first ring.
int32_t modemanswer(int32_t port);
int32_t modemspeakeroff(int32_t port);
// A quarter-second wait for a response: 0 for OK, RING or nothing; 1 and 5 (connects) as they
// are; other codes below 10 become 4 (failure); 10 and up (connect speeds) as they are.
int32_t modemwaitconnect(int32_t port);
// Hangs up, then "ATD" + number, the modem's own way of dialling (no "T" or "P"); the number is
// checked as for modemdial. Returns the echo result.
int32_t modemdialplain(int32_t port, const char *number);
// Hangs up, then "ATD" alone; its response within two seconds.
int32_t modemdialtone(int32_t port);
// "ATA": answer now.
int32_t modemanswernow(int32_t port);

// True when every character of number may be dialled.
bool modemdialable(const char *number);
// The dial string of a prefix and a number: "prefix,number" when tone dialling with a prefix,
// else the number. False (out empty) when it would be longer than 31 characters or holds a
// character that is not dialled.
bool makedialstring(char *out, size_t size, const char *prefix, const char *number, bool tone);
