// Estimation state records as plain numbers and texts: the serializer
// behind qv_sys_getusb(), qv_sys_putusb() and their stripe, value-label and
// e() matrix forms (vb_est_records.cpp), the built-ins themselves and
// qv_sys_lastest() (vb_est.cpp).
//
// A record travels as a number vector whose first four elements are the
// format version, the object's value word, the record type and "." (or a
// size in bytes), followed by the record's numbers, and a text vector. Each
// field goes by itself between its place in the vectors and its field of
// the kernel's record; no record is ever copied as a block of memory.
#pragma once

#include <string>
#include <vector>

// The record types.
enum {
    USB_MATRIX = 1, USB_REGRESS = 2, USB_ML = 3, USB_MLOGIT = 4, USB_GAMMA = 5, USB_TOBIT = 6,
    USB_OLOGIT = 7, USB_RECORD8 = 8, USB_NAMES = 9, USB_TEXT = 10, USB_SHORTS = 11,
    USB_DOUBLES = 12, USB_INT = 13, USB_ANOVA = 14, USB_STRIPE = 15, USB_MANOVA10 = 16,
    USB_RULES = 17, USB_YANOVA = 18, USB_ZMANOVA = 19, USB_VALUE_LABEL = 20
};

// Which objects a call reaches: kind and the one record type it accepts (0 any).
struct usb_target {
    int kind;         // named-object kind: 5, 49, 60 or 27
    int only_type;    // USB_STRIPE, USB_VALUE_LABEL, USB_MATRIX, or 0
};

// Serializes the object name of the target's kind: 0, 111 (no such object),
// 459 (a record type this build cannot read, or a record smaller than its
// layout). num and txt are cleared first.
int usb_get(const char* name, const usb_target& t, std::vector<double>* num,
            std::vector<std::string>* txt);
// Rebuilds an object from num and txt under name: 0, 110 (the name exists),
// 459 (bad vectors), 610 (a newer format version) or 950 (no memory).
// Nothing is created unless the result is 0.
int usb_put(const char* name, const usb_target& t, const std::vector<double>& num,
            const std::vector<std::string>& txt);

// The command name of a last-estimation code ("" for codes without one), and
// the code of a name (0 for none); "regress" reads as code 1.
const char* usb_lastest_name(int code);
int usb_lastest_code(const char* name);

// Entry points (builtin_table.h calling convention).
void vb_qv_sys_getusb(int nargs);
void vb_qv_sys_putusb(int nargs);
void vb_qv_sys_getusbstripe(int nargs);
void vb_qv_sys_putusbstripe(int nargs);
void vb_qv_sys_getusbvlab(int nargs);
void vb_qv_sys_putusbvlab(int nargs);
void vb_qv_sys_getematrix(int nargs);
void vb_qv_sys_putematrix(int nargs);
void vb_qv_sys_lastest(int nargs);
