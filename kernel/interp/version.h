// The version in force.
#pragma once

enum { VERSION_DEFAULT = 1210 };
extern int kern_version;  // version * 100
