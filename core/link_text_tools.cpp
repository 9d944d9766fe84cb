/*
 * Rewrites the names kept in a link record and edits linked text in place. The record rewrite
 * takes its settings from the preferences: the key and the aux keys go through a Rewrite, which
 * runs VORASrchRplcPhApply on a copy, while the three names go through RenameField, which can only
 * replace a name whole. The token functions settle on one bracket kind per text and then step
 * through it with FindParamToken. The range trim works through host text commands and moves the
 * caller's range only after they succeed.
 */
#include "core/link_text_tools.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/memory.h"
#include "core/prefs_block.h"
#include "core/product_mode.h"
#include "host/text/text_model.h"
#include "links/link_record.h"
#include "links/text_range_string.h"
#include "reports/story_text.h"

namespace {

// The longest stored name of an extraction record, search criteria or style record.
constexpr std::int32_t kLinkNameMaxLength = 31;

constexpr char16_t kEmDash = u'\u2014';

// A Str255 copy of a length-prefixed field, never taking more than the field holds.
template <std::size_t N>
void CopyField(StringPtr copy, const unsigned char (&field)[N]) {
  PStrCopyLimit(copy, field, static_cast<std::int32_t>(N));
}

bool SameText(ConstStr255Param a, ConstStr255Param b, bool exact) {
  return CompareBytes(exact ? 1 : 0, a + 1, a[0], b + 1, b[0]) == 0;
}

// Only the single character "*" is a wildcard; a match such as "A*" is compared as plain text.
bool IsWildcard(ConstStr255Param match) {
  return match[0] == 1 && match[1] == '*';
}

// One of the rewrite's settings, read from its fields: what to match, what to do with it.
struct Rewrite {
  Str255 match;
  Str255 operand;
  std::int16_t operation;
  bool exact;

  // The setting does something only when its match and operand differ.
  bool Active() const { return !SameText(match, operand, exact); }
  bool Matches(ConstStr255Param value) const {
    return IsWildcard(match) || SameText(match, value, exact);
  }
  // The value rewritten in place, when it matches and the result fits maxLength bytes.
  bool Apply(StringPtr value, std::int32_t maxLength) const {
    if (!Matches(value)) return false;
    Str255 result;
    PStrCopy(result, value);
    VORASrchRplcPhApply(operation, operand, result);
    // A 60-byte key with a 10-byte prefix put before it gives 70 bytes, over the key's 64, so the
    // value stays. Results clipped at 255 bytes are refused here too, since both key limits are
    // far lower.
    if (result[0] > maxLength) return false;
    PStrCopy(value, result);
    return true;
  }
};

// Each key of the packed list that the rewrite takes is rewritten; the list is stored back
// in one piece, so a handle that cannot take the new size keeps its old keys. A key whose
// length runs past the list ends the walk, and the bytes from it on stay as they are.
void RewriteAuxKeys(Handle auxKeys, const Rewrite& rewrite) {
  if (!auxKeys || !*auxKeys) return;
  const std::int32_t size = GetHandleSize(auxKeys);
  // This pointer leads into the handle's block, which a resize may move. All reading through it
  // must be done before SetHandleSize, and the final copy goes through the handle instead.
  const auto* keys = static_cast<const unsigned char*>(*auxKeys);
  std::vector<unsigned char> rewritten;
  rewritten.reserve(static_cast<std::size_t>(size));
  std::int32_t at = 0;
  // Each key is a length byte followed by that many bytes. In the six bytes 3 A B C 5 X the first
  // key ends at 4; the next would need 4 + 1 + 5 = 10, so the walk stops and the last two bytes
  // are copied unchanged.
  while (at < size && at + 1 + keys[at] <= size) {
    Str255 key;
    key[0] = keys[at];
    std::memcpy(key + 1, keys + at + 1, key[0]);
    rewrite.Apply(key, kLinkAuxKeyMaxLength);
    rewritten.insert(rewritten.end(), key, key + 1 + key[0]);
    // The step uses the stored length, not key[0], which Apply may have changed.
    at += 1 + keys[at];
  }
  rewritten.insert(rewritten.end(), keys + at, keys + size);
  // The four-iterator form compares the lengths as well, so an unchanged list leaves the handle
  // untouched.
  if (std::equal(rewritten.begin(), rewritten.end(), keys, keys + size)) return;

  const auto newSize = static_cast<std::int32_t>(rewritten.size());
  if (newSize != size) {
    SetHandleSize(auxKeys, newSize);
    if (MemError() != 0 || GetHandleSize(auxKeys) != newSize) return;
  }
  CopyPtrToHandle(auxKeys, rewritten.data(), newSize);
}

// A name setting: the name becomes the replacement when the match is "*" or equals it with
// letters folded.
template <std::size_t N>
void RenameField(std::uint8_t enabled, const unsigned char (&matchField)[N],
                 const unsigned char (&replacementField)[N], unsigned char (&name)[32]) {
  if (!enabled) return;
  Str255 match;
  Str255 replacement;
  Str255 current;
  CopyField(match, matchField);
  CopyField(replacement, replacementField);
  CopyField(current, name);
  // The exact comparison lets a setting change only the letter case: "abc" to "ABC" still runs,
  // although the match below folds letters.
  if (SameText(match, replacement, true)) return;
  if (!IsWildcard(match) && EqualPStrings(match, current) != 0) return;
  // An empty replacement passes this test and clears the name; with "*" as the match it clears
  // whatever name is stored.
  if (replacement[0] <= kLinkNameMaxLength) PStrCopy(name, replacement);
}

}  // namespace

void VORASrchRplcPhApply(std::int16_t operation, ConstStr255Param operand, StringPtr target) {
  if (!operand || !target) return;
  const std::size_t n = operand[0];
  switch (operation) {
    case kSrPrepend: {
      // The target is both a source and the destination, so the joined text is built apart and
      // copied back.
      Str255 result;
      PStrCopy(result, operand);
      PStrCat(result, target);
      PStrCopy(target, result);
      break;
    }
    case kSrRemovePrefix:
      // The length test comes first because it keeps the comparison inside the target and the
      // subtraction from going below zero. With operand "AB" and target "ABCD", two bytes move
      // down and the length becomes 2, leaving "CD".
      if (target[0] >= n && std::memcmp(target + 1, operand + 1, n) == 0) {
        std::memmove(target + 1, target + 1 + n, target[0] - n);
        target[0] = static_cast<unsigned char>(target[0] - n);
      }
      break;
    case kSrAppend:
      PStrCat(target, operand);
      break;
    case kSrRemoveSuffix:
      // Cutting a suffix only lowers the length byte; the bytes behind it stay in the buffer.
      if (target[0] >= n && std::memcmp(target + 1 + target[0] - n, operand + 1, n) == 0) {
        target[0] = static_cast<unsigned char>(target[0] - n);
      }
      break;
    // The operand is a set of bytes, not a sequence: "-." turns "A-1.2" into "A12". Writing in
    // place works because kept never gets ahead of i.
    case kSrRemoveCharacters: {
      const std::string_view remove(reinterpret_cast<const char*>(operand + 1), n);
      std::size_t kept = 0;
      for (std::size_t i = 1; i <= target[0]; ++i) {
        if (remove.find(static_cast<char>(target[i])) == std::string_view::npos) {
          target[++kept] = target[i];
        }
      }
      target[0] = static_cast<unsigned char>(kept);
      break;
    }
    case kSrLowerCase:
      for (std::size_t i = 1; i <= target[0]; ++i) {
        if (target[i] >= 'A' && target[i] <= 'Z')
          target[i] = static_cast<unsigned char>(target[i] + 32);
      }
      break;
    case kSrUpperCase:
      PStrUpper(target, target);
      break;
    // kSrReplace has no case of its own and lands here with the unknown codes.
    default:
      PStrCopy(target, operand);
      break;
  }
}

void VORASrchRplcPhLinkRecord(dbLinkRec* link) {
  if (!link) return;
  const PrefsBlock& prefs = Prefs();
  const bool exact = prefs.srCaseSensitive != 0;

  if (prefs.srKeyEnabled) {
    Rewrite rewrite{{}, {}, prefs.srKeyOperation, exact};
    CopyField(rewrite.match, prefs.srKeyMatch);
    CopyField(rewrite.operand, prefs.srKeyOperand);
    if (rewrite.Active()) {
      // The rewrite works on a full Str255 because an operation can produce up to 255 bytes. The
      // copy back into the smaller field happens only after Apply has checked the length.
      Str255 key;
      CopyField(key, link->key);
      if (rewrite.Apply(key, kLinkKeyMaxLength)) PStrCopy(link->key, key);
    }
  }
  if (prefs.srAuxKeyEnabled) {
    Rewrite rewrite{{}, {}, prefs.srAuxKeyOperation, exact};
    CopyField(rewrite.match, prefs.srAuxKeyMatch);
    CopyField(rewrite.operand, prefs.srAuxKeyOperand);
    if (rewrite.Active()) RewriteAuxKeys(link->auxKeys, rewrite);
  }
  RenameField(prefs.srExtractionEnabled, prefs.srExtractionMatch, prefs.srExtractionReplacement,
              link->extractionRecord);
  RenameField(prefs.srStyleEnabled, prefs.srStyleMatch, prefs.srStyleReplacement,
              link->styleRecord);
  RenameField(prefs.srCriteriaEnabled, prefs.srCriteriaMatch, prefs.srCriteriaReplacement,
              link->searchCriteria);
}

std::int32_t VORATrimLinkedTextRange(ITextModel* model, std::int32_t* start, std::int32_t* length,
                                     std::int32_t endOffset, WideString& text,
                                     const IPMUnknown* attribute) {
  text.clear();
  if (!model || !start || !length || !attribute) return 0;
  const std::int32_t tested = *length - std::max(endOffset, 0);
  // The sum is taken in 64 bits so that a large start and length cannot overflow and slip past the
  // check against the story's length.
  if (*start < 0 || tested <= 0 || std::int64_t{*start} + *length > model->TotalLength()) return 0;

  GetTextRangeString(TextIterator(model, *start), TextIterator(model, *start + tested), text);
  PMString trimmed(text);
  const std::int32_t read = text.CharCount();
  text.clear();
  const std::int32_t leading = PMStringTrim(trimmed, kTrimLeadingLineEnds);
  // The trailing trim sees what the leading trim left, so a range made only of line ends is
  // counted once, as leading, and kept becomes 0.
  const std::int32_t trailing = PMStringTrim(trimmed, kTrimTrailingLineEnds);
  if (leading + trailing == 0) return 0;

  // The end moves only past trailing characters; what the test left out stays with the
  // link otherwise.
  const std::int32_t kept = read - leading - trailing;
  const TextIndex newStart = *start + leading;
  // Take length 10 and endOffset 1, so 9 characters are tested. With 1 leading and 2 trailing,
  // kept is 6 and the closing character drops out with the trailing ones. With 1 leading and none
  // trailing, the new length is 10 - 1 = 9 and still includes it.
  const std::int32_t newLength = kept == 0 ? 0 : (trailing > 0 ? kept : *length - leading);

  std::uint32_t tagClass = 0;
  GetModuleID(&tagClass);
  const TextIndex from = *start;
  // The tag comes off the whole old range before it goes onto the narrower one; applying alone
  // would leave the trimmed characters linked.
  if (ClearTextAttrOnRange(model, &from, *length, ClassID{tagClass}) != kSuccess) return 0;
  if (newLength > 0 &&
      ApplyTextAttrToStoryRange(model, &newStart, newLength, attribute) != kSuccess)
    return 0;
  *start = newStart;
  *length = newLength;
  return leading + trailing;
}

ParamTokenKind ChooseParamTokenKind(const PMString& text) {
  const std::u16string& s = text.Text();
  // Looking at the first "<$" is enough: a ">" after a later one also comes after the first. In
  // "[$a] <$b>" the angle kind wins, so "[$a]" is then ordinary text.
  const std::size_t opening = s.find(u"<$");
  if (opening != std::u16string::npos && s.find(u'>', opening + 2) != std::u16string::npos)
    return {u"<$", u">"};
  return {u"[$", u"]"};
}

bool FindParamToken(const PMString& text, const ParamTokenKind& kind, std::int32_t from,
                    std::int32_t* opening, std::int32_t* closing) {
  const std::u16string& s = text.Text();
  const std::u16string_view open(kind.opening);
  std::size_t o = s.find(open, static_cast<std::size_t>(std::max(from, 0)));
  if (o == std::u16string::npos) return false;
  const std::size_t c = s.find(kind.closing, o + open.size());
  if (c == std::u16string::npos) return false;
  // In "<$a<$b>" the first opening is at 0 and the closing at 6; the opening at 3 ends before the
  // closing, so the token found runs from 3 to 6. The outputs are written only when a token is
  // found.
  for (std::size_t next = s.find(open, o + 1);
       next != std::u16string::npos && next + open.size() <= c; next = s.find(open, next + 1)) {
    o = next;
  }
  *opening = static_cast<std::int32_t>(o);
  *closing = static_cast<std::int32_t>(c);
  return true;
}

void VORARestoreParamDoubleHyphens(PMString& text) {
  // The kind is chosen once, before any edit, so every step of the loop looks for the same
  // brackets.
  const ParamTokenKind kind = ChooseParamTokenKind(text);
  const auto openLength = static_cast<std::int32_t>(std::u16string_view(kind.opening).size());
  const auto closeLength = static_cast<std::int32_t>(std::u16string_view(kind.closing).size());
  std::u16string& s = text.Text();
  std::int32_t opening = 0;
  std::int32_t closing = 0;
  for (std::int32_t from = 0; FindParamToken(text, kind, from, &opening, &closing);
       from = closing + closeLength) {
    const bool escaped = opening > 0 && s[opening - 1] == u'\\' && s[closing - 1] == u'\\';
    if (!escaped && closing > opening + openLength && s[closing - 1] == kEmDash) {
      // One character becomes two, so the closing moves right by one and the next search must
      // start beyond it. In "<$a", em dash, ">" the closing goes from 4 to 5 and the search
      // resumes at 6.
      s.replace(static_cast<std::size_t>(closing - 1), 1, u"--");
      ++closing;
    }
  }
}

std::int32_t RemoveMarkerPairs(PMString& text, const PMString& prefix, const PMString& opening,
                               const PMString& closing, std::int32_t from, std::int32_t to) {
  // With an empty prefix the loop would count every bare opening and closing as a removal while
  // taking nothing out.
  if (prefix.IsEmpty()) return 0;
  std::int32_t removed = 0;
  for (const PMString* part : {&opening, &closing}) {
    PMString marker = prefix;
    marker.Append(*part);
    // With a backslash as prefix, "\<$a\>" becomes "<$a\>" in the first pass and "<$a>" in the
    // second, answering 2. The second pass measures its positions in the already shortened text.
    // After a removal, at is where the kept part begins, so the search goes on behind that part.
    for (std::int32_t at = text.IndexOf(marker, std::max(from, 0)); at >= 0 && at < to;
         at = text.IndexOf(marker, at + part->CharCount())) {
      text.Remove(at, prefix.CharCount());
      ++removed;
    }
  }
  return removed;
}

void VORATrimDataSpaces(void* value, std::uint32_t* length) {
  if (!Prefs().trimDataSpaces || !value || !length) return;
  auto* bytes = static_cast<unsigned char*>(value);
  std::uint32_t begin = 0;
  std::uint32_t end = *length;
  while (begin < end && bytes[begin] == ' ') ++begin;
  while (end > begin && bytes[end - 1] == ' ') --end;
  if (begin == 0 && end == *length) return;
  // The bytes move down before the block shrinks, since the shrink cuts off its tail. For two
  // blanks, "ab" and one blank, begin is 2 and end is 4, so two bytes move to the front and the
  // length becomes 2.
  std::memmove(bytes, bytes + begin, end - begin);
  *length = end - begin;
  SetPtrSize(value, static_cast<std::int32_t>(*length));
}

bool VORAIsSubstituteName(const PMString& text) {
  const SubstitutionTextSet& set = Prefs().substitutionTexts[kTextLinkSubstitutions];
  // Only these three entries of the text-link set count. They are read from the preferences on
  // each call, so an edited text is recognised from then on and its former wording is not.
  for (const int entry : {kSubstitutionNoData, kSubstitutionStackPad, kSubstitutionEndOfFile}) {
    PMString name;
    if (PStrToPMString(name, set.entries[entry].text, false) == text) return true;
  }
  return false;
}
