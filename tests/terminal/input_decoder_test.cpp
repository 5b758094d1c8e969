// The terminal input decoder: every key form, mouse reports, split reads, ESC timing.

#include "pc/host/terminal/input_decoder.h"

#include "pc/host/terminal/bios_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pc::term {

// Readable failure output.
void PrintTo(const InputEvent& e, std::ostream* os) {
  *os << "{kind " << int(e.kind) << " code " << std::hex << e.key.code << std::dec << " shift "
      << e.key.shift << " at " << e.column << "," << e.row << (e.pixels ? " pixels" : "")
      << " buttons " << e.buttons << " reply " << int(e.reply.kind) << " " << e.reply.item << ";"
      << e.reply.status << ";" << e.reply.a << ";" << e.reply.b << (e.reply.sixel ? " sixel" : "")
      << (e.reply.ok ? " ok" : "") << "}";
}

namespace {

using Events = std::vector<InputEvent>;

// An expected key. Keys that type a character have its code, 'a' or 13; cursor and function keys
// have a zero low byte, as up does with 0x4800. shift is expected only where the input itself
// tells of it: a plain Q comes as K('Q') without shift, while ESC [ 1;2A gives K(0x4800, true).
InputEvent K(uint16_t code, bool shift = false) { return InputEvent::keyEvent({code, shift}); }
// Ctrl-C is expected as an event of its own kind, not as a key with code 3.
InputEvent Brk() { return InputEvent::breakEvent(); }
// An expected mouse state in cells counted from 0, while reports count from 1: 10;5 becomes 9, 4.
// buttons is the mask of all buttons held after the report, 1 left, 2 right and 4 middle, so left
// and right together are 3 and a release of the left one leaves 2.
InputEvent M(int column, int row, int buttons) {
  return InputEvent::mouseEvent(column, row, buttons);
}
// flag stands for a different field by kind: ok for a Kitty reply, sixel for the others. Both
// start false, so a row that leaves flag out also checks that the decoder sets neither.
InputEvent R(Reply::Kind kind, int item, int status = 0, int a = 0, int b = 0, bool flag = false) {
  Reply r{kind, item, status, a, b, false, false};
  (kind == Reply::Kind::Kitty ? r.ok : r.sixel) = flag;
  return InputEvent::replyEvent(r);
}
using RK = Reply::Kind;

// The span points into the string and owns nothing, so it must not outlive it. A temporary, as in
// d.feed(bytesOf("\x1b"), 0), lasts until the call has returned; keeping the span in a variable
// would leave it dangling.
std::span<const uint8_t> bytesOf(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// All bytes at time 0, then long enough for any pending ESC to resolve.
Events decodeWhole(const std::string& input) {
  // A fresh decoder for each input, so that no held button or half sequence reaches the next case.
  InputDecoder d;
  Events out = d.feed(bytesOf(input), 0);
  // A lone ESC fed at time 0 is due at 50, so 1000 is well past it. Without this tick the cases
  // that end in a pending ESC would lack their last key.
  Events rest = d.tick(1000);
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

struct Case {
  const char* name;
  // A std::string and not a char pointer, because the ctrl-space input is a zero byte, which would
  // end a C string at once.
  std::string input;
  Events expected;
};

// Built once and shared by the whole, split and byte-by-byte tests, so a new row is tested in all
// three ways. A literal is broken after \x1b when a hex digit follows, as in "\x1b" "a", since the
// escape would otherwise take in the a. The number after the semicolon in a key sequence is one
// more than the sum of shift 1, alt 2 and ctrl 4: 6 is ctrl with shift. In X10 reports each byte
// is 32 too high: '*' is 42, so column 10, expected as 9.
const std::vector<Case>& cases() {
  // clang-format off
  static const std::vector<Case> table = {
      // Typing keys.
      {"letter", "a", {K('a')}},
      {"capital", "Q", {K('Q')}},
      {"enter CR", "\r", {K(13)}},
      {"enter LF", "\n", {K(13)}},
      {"CR LF is one enter", "\r\n", {K(13)}},
      {"two enters", "\r\r", {K(13), K(13)}},
      {"backspace DEL", "\x7f", {K(8)}},
      {"backspace BS", "\b", {K(8)}},
      {"tab", "\t", {K(9)}},
      {"ctrl-a", "\x01", {K(1)}},
      {"ctrl-space", std::string(1, '\0'), {K(0x0300)}},
      {"ctrl-c is break", "\x03", {Brk()}},
      // Cursor keys, CSI and SS3.
      {"up", "\x1b[A", {K(0x4800)}},
      {"down", "\x1b[B", {K(0x5000)}},
      {"right", "\x1b[C", {K(0x4D00)}},
      {"left", "\x1b[D", {K(0x4B00)}},
      {"up ss3", "\x1bOA", {K(0x4800)}},
      {"left ss3", "\x1bOD", {K(0x4B00)}},
      {"home letter", "\x1b[H", {K(0x4700)}},
      {"end letter", "\x1b[F", {K(0x4F00)}},
      {"home ss3", "\x1bOH", {K(0x4700)}},
      {"end ss3", "\x1bOF", {K(0x4F00)}},
      {"keypad 5", "\x1b[E", {K(0x4C00)}},
      {"home tilde", "\x1b[1~", {K(0x4700)}},
      {"home rxvt", "\x1b[7~", {K(0x4700)}},
      {"end tilde", "\x1b[4~", {K(0x4F00)}},
      {"end rxvt", "\x1b[8~", {K(0x4F00)}},
      {"insert", "\x1b[2~", {K(0x5200)}},
      {"delete", "\x1b[3~", {K(0x5300)}},
      {"page up", "\x1b[5~", {K(0x4900)}},
      {"page down", "\x1b[6~", {K(0x5100)}},
      // Modifiers.
      {"shift up", "\x1b[1;2A", {K(0x4800, true)}},
      {"shift left ss3 form", "\x1bO2D", {K(0x4B00, true)}},
      {"alt up", "\x1b[1;3A", {K(0x9800)}},
      {"ctrl up", "\x1b[1;5A", {K(0x8D00)}},
      {"ctrl shift down", "\x1b[1;6B", {K(0x9100, true)}},
      {"ctrl left", "\x1b[1;5D", {K(0x7300)}},
      {"ctrl right", "\x1b[1;5C", {K(0x7400)}},
      {"ctrl home", "\x1b[1;5H", {K(0x7700)}},
      {"alt end", "\x1b[1;3F", {K(0x9F00)}},
      {"shift home", "\x1b[1;2H", {K(0x4700, true)}},
      {"ctrl page up", "\x1b[5;5~", {K(0x8400)}},
      {"ctrl page down", "\x1b[6;5~", {K(0x7600)}},
      {"shift delete", "\x1b[3;2~", {K(0x5300, true)}},
      {"shift insert", "\x1b[2;2~", {K(0x5200, true)}},
      {"alt delete", "\x1b[3;3~", {K(0xA300)}},
      {"meta up", "\x1b[1;9A", {K(0x9800)}},
      {"alt prefix up", "\x1b\x1b[A", {K(0x9800)}},
      {"rxvt shift up", "\x1b[a", {K(0x4800, true)}},
      {"rxvt ctrl up", "\x1bOa", {K(0x8D00)}},
      {"rxvt shift insert", "\x1b[2$", {K(0x5200, true)}},
      {"rxvt ctrl page up", "\x1b[5^", {K(0x8400)}},
      // Function keys.
      {"f1 ss3", "\x1bOP", {K(0x3B00)}},
      {"f2 ss3", "\x1bOQ", {K(0x3C00)}},
      {"f3 ss3", "\x1bOR", {K(0x3D00)}},
      {"f4 ss3", "\x1bOS", {K(0x3E00)}},
      {"f1 tilde", "\x1b[11~", {K(0x3B00)}},
      {"f4 tilde", "\x1b[14~", {K(0x3E00)}},
      {"f5", "\x1b[15~", {K(0x3F00)}},
      {"f6", "\x1b[17~", {K(0x4000)}},
      {"f7", "\x1b[18~", {K(0x4100)}},
      {"f8", "\x1b[19~", {K(0x4200)}},
      {"f9", "\x1b[20~", {K(0x4300)}},
      {"f10", "\x1b[21~", {K(0x4400)}},
      {"f11", "\x1b[23~", {K(0x8500)}},
      {"f12", "\x1b[24~", {K(0x8600)}},
      {"shift f1", "\x1b[1;2P", {K(0x5400, true)}},
      {"shift f1 ss3", "\x1bO2P", {K(0x5400, true)}},
      {"shift f10", "\x1b[21;2~", {K(0x5D00, true)}},
      {"ctrl f1", "\x1b[1;5P", {K(0x5E00)}},
      {"ctrl f5", "\x1b[15;5~", {K(0x6200)}},
      {"alt f4", "\x1b[1;3S", {K(0x6B00)}},
      {"alt f10", "\x1b[21;3~", {K(0x7100)}},
      {"shift f12", "\x1b[24;2~", {K(0x8800, true)}},
      {"ctrl f11", "\x1b[23;5~", {K(0x8900)}},
      {"alt f12", "\x1b[24;3~", {K(0x8C00)}},
      {"rxvt shift f3", "\x1b[25~", {K(0x5600, true)}},
      {"rxvt shift f10", "\x1b[34~", {K(0x5D00, true)}},
      {"linux f1", "\x1b[[A", {K(0x3B00)}},
      {"linux f5", "\x1b[[E", {K(0x3F00)}},
      {"linux keypad 5", "\x1b[G", {K(0x4C00)}},
      // Shift-TAB in all its forms.
      {"back tab", "\x1b[Z", {K(0x0F00, true)}},
      {"back tab modified", "\x1b[1;2Z", {K(0x0F00, true)}},
      {"back tab other keys", "\x1b[27;2;9~", {K(0x0F00, true)}},
      {"back tab csi u", "\x1b[9;2u", {K(0x0F00, true)}},
      // Alt with typing keys.
      {"alt a", "\x1b" "a", {K(0x1E00)}},
      {"alt shift a", "\x1b" "A", {K(0x1E00, true)}},
      {"alt z", "\x1bz", {K(0x2C00)}},
      {"alt q", "\x1bq", {K(0x1000)}},
      {"alt m", "\x1bm", {K(0x3200)}},
      {"alt 1", "\x1b" "1", {K(0x7800)}},
      {"alt 0", "\x1b" "0", {K(0x8100)}},
      {"alt backspace", "\x1b\x7f", {K(0x0E00)}},
      {"alt enter", "\x1b\r", {K(0x1C00)}},
      {"alt a csi u", "\x1b[97;3u", {K(0x1E00)}},
      {"ctrl a csi u", "\x1b[97;5u", {K(1)}},
      {"alt ctrl-c is esc then break", "\x1b\x03", {K(27), Brk()}},
      // ESC on its own, once the time is up.
      {"esc alone", "\x1b", {K(27)}},
      {"esc esc", "\x1b\x1b", {K(27), K(27)}},
      {"esc esc esc", "\x1b\x1b\x1b", {K(27), K(27), K(27)}},
      {"esc bracket alone is alt [", "\x1b[", {K(0x1A00)}},
      {"esc O alone is alt O", "\x1bO", {K(0x1800, true)}},
      // Unknown sequences are swallowed whole.
      {"device attributes", "\x1b[?1;2c", {R(RK::Attributes, 1)}},
      {"paste start", "\x1b[200~", {}},
      {"focus in", "\x1b[I", {}},
      {"unknown tilde", "\x1b[99~", {}},
      {"unknown then key", "\x1b[99~x", {K('x')}},
      {"unknown ss3", "\x1bOz", {}},
      {"unknown linux", "\x1b[[Z", {}},
      {"very long", "\x1b[" + std::string(200, '1') + "A" + "b", {K('b')}},
      {"broken by control", "\x1b[1;\r", {K(13)}},
      {"broken by esc", "\x1b[1;\x1b[B", {K(0x5000)}},
      {"half sequence at end", "\x1b[1;5", {}},
      // UTF-8 to code page 437.
      {"e acute", "\xc3\xa9", {K(0x82)}},
      {"u umlaut", "\xc3\xbc", {K(0x81)}},
      {"sharp s", "\xc3\x9f", {K(0xE1)}},
      {"box corner", "\xe2\x95\x94", {K(0xC9)}},
      {"smiley", "\xe2\x98\xba", {K(1)}},
      {"no cp437 glyph", "\xe2\x82\xac", {}},
      {"four-byte character", "\xf0\x9f\x98\x80", {}},
      {"stray continuation", "\x80z", {K('z')}},
      {"invalid lead", "\xff", {}},
      {"overlong two-byte", "\xc1\x81", {}},
      {"overlong three-byte", "\xe0\x81\x81", {}},
      {"surrogate", "\xed\xa0\x80", {}},
      {"broken character", "\xc3" "a", {K('a')}},
      {"half character at end", "\xe2\x95", {}},
      // Mouse: SGR reports.
      {"sgr press left", "\x1b[<0;10;5M", {M(9, 4, 1)}},
      {"sgr press and release", "\x1b[<0;10;5M\x1b[<0;10;5m", {M(9, 4, 1), M(9, 4, 0)}},
      {"sgr right", "\x1b[<2;1;1M", {M(0, 0, 2)}},
      {"sgr middle", "\x1b[<1;1;1M", {M(0, 0, 4)}},
      {"sgr two buttons", "\x1b[<0;1;1M\x1b[<2;1;1M\x1b[<0;1;1m", {M(0, 0, 1), M(0, 0, 3), M(0, 0, 2)}},
      {"sgr drag", "\x1b[<0;1;1M\x1b[<32;3;4M", {M(0, 0, 1), M(2, 3, 1)}},
      {"sgr motion reveals a press", "\x1b[<32;3;4M", {M(2, 3, 1)}},
      {"sgr motion without buttons", "\x1b[<0;1;1M\x1b[<35;3;4M", {M(0, 0, 1), M(2, 3, 0)}},
      {"sgr lost release", "\x1b[<0;1;1M\x1b[<0;2;2M", {M(0, 0, 1), M(1, 1, 0), M(1, 1, 1)}},
      {"sgr with shift", "\x1b[<4;7;8M", {M(6, 7, 1)}},
      {"sgr wheel types up and down", "\x1b[<64;1;1M\x1b[<65;1;1M", {K(0x4800), K(0x5000)}},
      {"sgr wheel with shift", "\x1b[<68;1;1M", {K(0x4800)}},
      {"sgr wheel sideways", "\x1b[<66;1;1M\x1b[<67;1;1M", {}},
      {"sgr wheel keeps a held button", "\x1b[<0;1;1M\x1b[<64;1;1M\x1b[<0;1;1m",
       {M(0, 0, 1), K(0x4800), M(0, 0, 0)}},
      {"sgr extra buttons ignored", "\x1b[<128;1;1M\x1b[<129;1;1M", {}},
      {"sgr large position", "\x1b[<0;300;200M", {M(299, 199, 1)}},
      {"sgr short report", "\x1b[<0;1M", {}},
      // The terminal's answers to the host's questions: replies, never keys.
      {"attributes with sixel", "\x1b[?63;1;2;4;6;9c", {R(RK::Attributes, 63, 0, 0, 0, true)}},
      {"attributes without sixel", "\x1b[?62;1;22c", {R(RK::Attributes, 62)}},
      {"class 4 is no sixel", "\x1b[?4;1c", {R(RK::Attributes, 4)}},
      {"colour registers", "\x1b[?1;0;1024S", {R(RK::Graphics, 1, 0, 1024)}},
      {"largest picture", "\x1b[?2;0;800;500S", {R(RK::Graphics, 2, 0, 800, 500)}},
      {"graphics refused", "\x1b[?2;3S", {R(RK::Graphics, 2, 3)}},
      {"cell size", "\x1b[6;20;10t", {R(RK::Window, 6, 0, 20, 10)}},
      {"text area size", "\x1b[4;500;800t", {R(RK::Window, 4, 0, 500, 800)}},
      {"mode report", "\x1b[?1016;2$y", {R(RK::Mode, 1016, 2)}},
      {"picture protocol ok", "\x1b_Gi=31;OK\x1b\\", {R(RK::Kitty, 0, 0, 0, 0, true)}},
      {"picture protocol error", "\x1b_Gi=31;ENOENT:no such\x1b\\", {R(RK::Kitty, 0)}},
      {"reply then typing", "\x1b[?62;4cab", {R(RK::Attributes, 62, 0, 0, 0, true), K('a'), K('b')}},
      {"colour answer swallowed", "\x1b]11;rgb:0000/0000/0000\x07x", {K('x')}},
      {"colour answer with ST", "\x1b]11;rgb:0/0/0\x1b\\x", {K('x')}},
      {"status string swallowed", "\x1bP1$r0m\x1b\\y", {K('y')}},
      {"cancelled string", "\x1bP1$r0\x18z", {K('z')}},
      {"long string swallowed", "\x1b_G" + std::string(500, 'x') + ";OK\x1b\\q",
       {R(RK::Kitty, 0), K('q')}},
      // Mouse: X10 reports.
      {"x10 press", "\x1b[M !!", {M(0, 0, 1)}},
      {"x10 press and release", "\x1b[M *%\x1b[M#*%", {M(9, 4, 1), M(9, 4, 0)}},
      {"x10 right", "\x1b[M\"!!", {M(0, 0, 2)}},
      {"x10 drag", "\x1b[M !!\x1b[M@#$", {M(0, 0, 1), M(2, 3, 1)}},
      {"x10 with escape byte", std::string("\x1b[M ") + "\x1b" + "!", {M(0, 0, 1)}},
      {"half x10 report", "\x1b[M !", {}},
      {"x10 wheel", "\x1b[M`!!\x1b[Ma!!", {K(0x4800), K(0x5000)}},
  };
  // clang-format on
  return table;
}

// Events are compared as whole lists, so an extra, missing or misplaced event fails the row. A row
// with an empty list demands that the input is swallowed without a stray key. In the lost release
// row a second left press arrives while the left button is held, so a release at the new place
// must come before the press.
TEST(InputDecoder, DecodesEveryForm) {
  for (const Case& c : cases()) {
    EXPECT_EQ(decodeWhole(c.input), c.expected) << c.name;
  }
}

TEST(InputDecoder, SplitReadsGiveTheSameEvents) {
  // Every case cut at every place, the second part 10 ms later.
  for (const Case& c : cases()) {
    // The cut runs from 1 to one less than the length, so neither part is empty; inputs of one
    // byte have no cut and are skipped here.
    for (size_t cut = 1; cut < c.input.size(); ++cut) {
      InputDecoder d;
      Events out = d.feed(bytesOf(c.input.substr(0, cut)), 100);
      // The gap of 10 ms stays below the 50 ms an ESC waits. For ESC [ A cut after the ESC, the
      // first part gives nothing and is due at 150; the rest comes at 110 and completes the up
      // key.
      Events second = d.feed(bytesOf(c.input.substr(cut)), 110);
      Events rest = d.tick(1000);
      // The three lists are joined in the order of the calls, since the cut may fall between two
      // events and each part then yields its own.
      out.insert(out.end(), second.begin(), second.end());
      out.insert(out.end(), rest.begin(), rest.end());
      EXPECT_EQ(out, c.expected) << c.name << " cut at " << cut;
    }
  }
}

TEST(InputDecoder, ByteByByteGivesTheSameEvents) {
  for (const Case& c : cases()) {
    InputDecoder d;
    Events out;
    for (char ch : c.input) {
      // The one-character string keeps its length even for a zero byte. All bytes carry the same
      // time, so no ESC runs out between them and only the tick after the loop resolves one.
      auto part = d.feed(bytesOf(std::string(1, ch)), 5);
      out.insert(out.end(), part.begin(), part.end());
    }
    auto rest = d.tick(1000);
    out.insert(out.end(), rest.begin(), rest.end());
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

TEST(InputDecoder, EscapeWaitsFiftyMilliseconds) {
  InputDecoder d;
  EXPECT_TRUE(d.feed(bytesOf("\x1b"), 1000).empty());
  // The deadline is the arrival time plus 50; it tells the caller when to call tick next.
  EXPECT_EQ(d.deadline(), std::optional<uint64_t>(1050));
  EXPECT_TRUE(d.tick(1049).empty());
  // The deadline itself already counts as too late for a sequence: nothing at 1049, the ESC key at
  // 1050. After that no deadline is left, and a later tick must not give the key again.
  EXPECT_EQ(d.tick(1050), Events{K(27)});
  EXPECT_FALSE(d.deadline());
  EXPECT_TRUE(d.tick(2000).empty());
}

TEST(InputDecoder, SequenceInTimeIsOneKey) {
  InputDecoder d;
  EXPECT_TRUE(d.feed(bytesOf("\x1b"), 1000).empty());
  // 49 ms after the ESC is the last moment at which the rest still joins it.
  EXPECT_EQ(d.feed(bytesOf("[A"), 1049), Events{K(0x4800)});
}

TEST(InputDecoder, LateRestIsEscapeThenTyping) {
  // The ESC resolves on its own even when nobody called tick() in between.
  InputDecoder d;
  EXPECT_TRUE(d.feed(bytesOf("\x1b"), 1000).empty());
  // feed has to settle the overdue ESC before it reads the new bytes, or they would turn into the
  // up key. The parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ(d.feed(bytesOf("[A"), 1050), (Events{K(27), K('['), K('A')}));
}

TEST(InputDecoder, EscapeBeforeAKeyInOneReadIsAlt) {
  InputDecoder d;
  // The Alt key comes out of feed at once, with no tick: x can't continue a sequence, so there is
  // nothing to wait for.
  EXPECT_EQ(d.feed(bytesOf("\x1bx"), 0), Events{K(0x2D00)});
}

TEST(InputDecoder, StringIntroducersAloneAreAltKeys) {
  // ESC P, ESC ] and ESC _ are also Alt with a key: alone, or before what no reply
  // starts with, they stay keys.
  for (char introducer : {'P', ']', '_'}) {
    // The expected key is taken from typedKey, not written out as a code. The result is
    // dereferenced unchecked, so an introducer added to the list must have an Alt key.
    KeyPress alt = *typedKey(static_cast<uint8_t>(introducer), kModAlt);
    std::string sequence = std::string("\x1b") + introducer;
    EXPECT_EQ(decodeWhole(sequence), Events{InputEvent::keyEvent(alt)}) << introducer;
    // The a starts no known reply, so the introducer falls back to its Alt key and the a is typed.
    // In the table, ESC _ followed by G is swallowed up to its terminator instead.
    EXPECT_EQ(decodeWhole(sequence + "a"), (Events{InputEvent::keyEvent(alt), K('a')}))
        << introducer;
  }
}

TEST(InputDecoder, PixelMouseReportsArePixels) {
  InputDecoder d;
  d.setPixelMouse(true);
  // Pixel positions count from 1 too, so 641;351 becomes 640, 350. The last argument marks the
  // event as pixels, so the same numbers as cells would not compare equal.
  EXPECT_EQ(d.feed(bytesOf("\x1b[<0;641;351M\x1b[<0;641;351m"), 0),
            (Events{InputEvent::mouseEvent(640, 350, 1, true),
                    InputEvent::mouseEvent(640, 350, 0, true)}));
  // X10 reports are always cells.
  EXPECT_EQ(d.feed(bytesOf("\x1b[M !!"), 1), Events{M(0, 0, 1)});
}

TEST(InputDecoder, ResetForgetsHalfSequencesAndButtons) {
  InputDecoder d;
  // Leaves two things behind: the left button held and an unfinished key sequence.
  d.feed(bytesOf("\x1b[<0;1;1M\x1b[1;"), 0);
  d.reset();
  EXPECT_FALSE(d.deadline());
  // Had the half sequence survived the reset, this A would have completed it as the up key; now it
  // is plain typing. The 32 marks motion with the left button down, which gives mask 1 at cell 1,
  // 1.
  EXPECT_EQ(d.feed(bytesOf("A\x1b[<32;2;2M"), 1), (Events{K('A'), M(1, 1, 1)}));
}

}  // namespace
}  // namespace pc::term
