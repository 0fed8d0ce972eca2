* The progress of a download with set netdebug on: forty steps of 2.5 %,
* the tens by number and dots between; a body of no given length shows done.
local P : env ORVEX_HTTP_PORT
local U http://127.0.0.1:`P'
set netdebug on
copy `U'/download_progress.bin progress.bin
copy `U'/raw/nolength nolength.txt
set netdebug off
checksum progress.bin
assert r(filelen) == 100000
