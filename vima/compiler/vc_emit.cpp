// Code emission: words appended to the unit's code buffer, the fixups that
// mark words holding code addresses, tag indexes or literal indexes, the tag
// table of branch points and labels, and the placement of the literal pools
// after the last instruction.
#include <climits>
#include <cstring>

#include "vima/compiler/vc.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/vm_regs.h"
#include "vima/compiler/vc_hooks.h"

// Builds the unit's code as 32-bit words appended at `pc`. An operand whose final value is not
// known yet is emitted as a tag or literal index, with vc_add_fixup called just before it to
// record where it sits. Later vc_resolve_tags replaces tag indexes by addresses, and
// vc_place_literals appends the pools and points the literal operands at their entries.
// vc_instr_length stands apart: it measures instructions in any code array passed to it and uses
// no unit state.
void vc_code_full() { vc_fail("program too long"); }

void vc_emit(uint32_t word)
{
    vc_unit& u = vc_work->unit;
    if (u.pc >= u.capacity) vc_code_full();
    u.code[u.pc++] = word;
}

void vc_emit_bytes(const void* bytes, int n)
{
    vc_unit& u = vc_work->unit;
    int words = (n + 3) / 4;
    if (words == 0) return;
    if (u.pc + words - 1 >= u.capacity) vc_code_full();
    // Clearing the last word first makes the padding bytes zero: 5 bytes take 2 words, and the 3
    // spare bytes would otherwise keep old buffer contents.
    u.code[u.pc + words - 1] = 0;
    memcpy(u.code + u.pc, bytes, (size_t)n);
    u.pc += words;
}

void vc_emit_string(const char* text)
{
    // The terminating zero is counted, so "abc" takes 1 word of text and "abcd" takes 2, each
    // after its length word.
    int n = (int)strlen(text) + 1;
    vc_emit((uint32_t)((n + 3) / 4));
    vc_emit_bytes(text, n);
}

void vc_emit_find_fn(const char* name)
{
    const char* colon = strchr(name, ':');
    vc_emit(colon ? OP_FIND_CFN : OP_FIND_FN);
    // These words are reserved in the instruction and start as zero.
    for (int i = 0; i < VM_CACHE_WORDS; ++i) vc_emit(0);
    vc_emit_string(name);
    if (colon) {
        char cls[VC_UNIT_NAME_BYTES];
        size_t len = (size_t)(colon - name) < sizeof cls - 1 ? (size_t)(colon - name) : sizeof cls - 1;
        memcpy(cls, name, len);
        cls[len] = '\0';
        vc_class_facts facts{};
        // Only the `class::function` form ends with this extra word; it is 0 when the class is not
        // known at this point.
        vc_emit(g_vc_hooks.class_facts(cls, &facts) == 0 ? (uint32_t)facts.stamp : 0);
    }
}

void vc_add_fixup(int kind)
{
    vc_fixup_table& f = vc_work->fixups;
    if (f.count >= VC_MAX_FIXUPS) vc_fail("fixup table full");
    // Records the position of the next word to be emitted, so the call must come directly before
    // the vc_emit of that operand.
    f.position[f.count] = vc_work->unit.pc;
    f.kind[f.count] = (uint8_t)kind;
    ++f.count;
}

void vc_patch_fixups(int value, int kind)
{
    vc_fixup_table& f = vc_work->fixups;
    vc_unit& u = vc_work->unit;
    for (int i = 0; i < f.count; ++i) {
        if (f.kind[i] != kind || f.position[i] == 0) continue;
        if ((int32_t)u.code[f.position[i]] != value) continue;
        u.code[f.position[i]] = (uint32_t)u.pc;
        // Retiring the fixup matters because the word now holds an address. If an entry was placed
        // at address 7, a later pass for literal 7 would otherwise match it and patch it again.
        f.kind[i] = VC_FIX_PLACED;
    }
}

// A null name makes an unnamed tag for the compiler's own branches. The tag has no address until
// vc_define_tag runs, though its index can be emitted before that.
int vc_new_tag(const char* name)
{
    vc_tag_table& t = vc_work->tags;
    if (name && (int)strlen(name) > VC_TAG_NAME_MAX) vc_failf("%s:  tag name too long", name);
    if (t.count >= VC_MAX_TAGS) vc_fail("too many branch points");
    t.address[t.count] = VC_TAG_UNDEFINED;
    strcpy(t.name[t.count], name ? name : "");
    return t.count++;
}

int vc_find_tag()
{
    const vc_tag_table& t = vc_work->tags;
    const char* text = vc_lexer.s.text;
    // Unnamed tags are stored with an empty name, so an empty text must not be compared or it
    // would match one of them.
    if (!text[0]) return VC_TAG_UNDEFINED;
    for (int i = 0; i < t.count; ++i)
        if (strcmp(t.name[i], text) == 0) return i;
    return VC_TAG_UNDEFINED;
}

void vc_define_tag(int tag)
{
    vc_tag_table& t = vc_work->tags;
    if (t.address[tag] != VC_TAG_UNDEFINED) {
        if (t.name[tag][0]) vc_failf("%s:  tag multiply defined", t.name[tag]);
        vc_fail("system failure:  redefined tag");
    }
    t.address[tag] = vc_work->unit.pc;
}

void vc_resolve_tags()
{
    // Must run once every tag has been defined. With tag 2 defined at address 57, an operand word
    // holding 2 becomes 57. Fixups already of kind VC_FIX_ADDRESS are passed over.
    vc_fixup_table& f = vc_work->fixups;
    const vc_tag_table& t = vc_work->tags;
    uint32_t* code = vc_work->unit.code;
    for (int i = 0; i < f.count; ++i) {
        if (f.kind[i] != VC_FIX_TAG) continue;
        int tag = (int)code[f.position[i]];
        if (tag < 0 || tag >= t.count) vc_fail("system error:  UDpaddr");
        if (t.address[tag] == VC_TAG_UNDEFINED) {
            if (t.name[tag][0]) vc_failf("%s undefined tag", t.name[tag]);
            vc_fail("system error:  UDpaddr");
        }
        code[f.position[i]] = (uint32_t)t.address[tag];
        f.kind[i] = VC_FIX_ADDRESS;
    }
}

// Both pools are always placed, an empty one as its opcode and a count of 0,
// so that every code array has the layout the loader and the validator read.
void vc_place_literals()
{
    vc_literal_pool& p = vc_work->literals;
    vc_unit& u = vc_work->unit;
    // A pool is placed only when it holds something; the doubles of the real
    // pool start on even words.
    if (p.nvalues > 0) {
        while (u.pc & 1) vc_emit(OP_PAD);
        // Opcode and count take two words, so an even start keeps the doubles even. From pc 13,
        // the pad goes to 13, the opcode to 14, the count to 15 and the first double to 16.
        vc_emit(OP_LIT_REALS);
        vc_emit((uint32_t)p.nvalues);
        for (int i = 0; i < p.nvalues; ++i) {
            // The patch comes before the value is emitted, because it writes the current pc, which
            // at this moment is the address of that value.
            vc_patch_fixups(i, VC_FIX_REAL);
            vc_emit_bytes(&p.value[i], (int)sizeof(double));
        }
    }
    if (p.nstrings > 0) {
        vc_emit(OP_LIT_STRINGS);
        vc_emit((uint32_t)p.nstrings);
        for (int i = 0; i < p.nstrings; ++i) {
            vc_patch_fixups(i, VC_FIX_STRING);
            vc_emit_string(p.string[i]);
        }
    }
}

// Length in words of the instruction at `at`, or 0 when the position is outside the code, a count
// word is missing, or the instruction would run past n.
int vc_instr_length(const uint32_t* code, int n, int at)
{
    if (at < 0 || at >= n) return 0;
    uint32_t op = code[at];
    // Counts are widened to 64 bits so that a huge 32-bit count stays positive and the sum with
    // `at` cannot wrap before the final range check.
    auto operand = [&](int k) -> int64_t { return at + k < n ? (int64_t)code[at + k] : -1; };
    int64_t len;
    switch (op) {
    case 1: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 24: case 28: case 31:
    case 33: case 40: case 44: case 57: case 84: case 89: case 92: case 94: case 95: case 96:
    case 119: case 121: case 140:
        len = 2;
        break;
    case 25: case 35: case 55: case 141: case 167: len = 3; break;
    case 142: len = 4; break;
    case 165: len = 5; break;
    case 163: len = 8; break;
    case 164: len = 9; break;
    case 37: case 143: case 144: case 145: case 146: case 156: case 157: case 158: case 159:
        len = operand(1) < 0 ? -1 : operand(1) + 2;
        break;
    case 168: len = operand(1) < 0 ? -1 : operand(1) + 3; break;
    case 34: case 120: case 147: case 148: case 149: case 160: case 161: case 162:
        len = operand(2) < 0 ? -1 : operand(2) + 3;
        break;
    case 138: len = operand(4) < 0 ? -1 : operand(4) + 5; break;
    case 166: len = operand(4) < 0 ? -1 : operand(4) + 6; break;
    default:
        if (op >= 97 && op <= 111) {
            // The count word excludes the opcode and itself: a count of 3 gives a length of 5.
            len = operand(1) < 0 ? -1 : operand(1) + 2;
        } else if (op >= 122 && op <= 137) {
            len = operand(2) < 0 ? -1 : operand(2) + 3;
        } else {
            len = 1;
        }
        break;
    }
    return len < 1 || at + len > n ? 0 : (int)len;
}
