// The haver command.
#pragma once

int haver_cmd(int arg);
