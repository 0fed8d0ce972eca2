// Command handlers of the dataset store and the data commands.
// The built-in command table calls them; each reads the rest of the line through g_tok
// and returns a return code. Shared handlers receive the fixed argument of their row.
#pragma once

int ds_cmd_append(int arg);  // _append
int ds_cmd_datasignature(int arg);  // _datasignature
int ds_cmd_describe(int arg);  // _describe
int ds_cmd_dsasys(int arg);  // _dsasys
int ds_cmd_label(int arg);  // _label
int ds_cmd_merge(int arg);  // _merge
int ds_cmd_order(int arg);  // _order
int ds_cmd_recast(int arg);  // _recast
int ds_cmd_rename(int arg);  // rename
int ds_cmd_assert(int arg);  // assert
int ds_cmd_char(int arg);  // char
int ds_cmd_checksum(int arg);  // checksum
int ds_cmd_clist(int arg);  // clist
int ds_cmd_clear(int arg);  // clear [all | * | programs | results | matrix | vima]
int ds_cmd_compress(int arg);  // compress
int ds_cmd_confirm(int arg);  // confirm
int ds_cmd_count(int arg);  // count
int ds_cmd_debug(int arg);  // debug
int ds_cmd_decode(int arg);  // decode
int ds_cmd_dir(int arg);  // dir
int ds_cmd_datatimer(int arg);  // datatimer
int ds_cmd_drop(int arg);  // 0 drop, 1 keep
int ds_cmd_encode(int arg);  // encode
int ds_cmd_erase(int arg);  // erase
int ds_cmd_expand(int arg);  // expand
int ds_cmd_filefilter(int arg);  // filefilter
int ds_cmd_format(int arg);  // format
int ds_cmd_generate(int arg);  // generate
int ds_cmd_inspect(int arg);  // inspect
int ds_cmd_list(int arg);  // 0 list, 1 flist
int ds_cmd_memory(int arg);  // memory
int ds_cmd_move(int arg);  // move
int ds_cmd_post(int arg);  // post
int ds_cmd_postclose(int arg);  // postclose
int ds_cmd_podazazo(int arg);  // podazazo
int ds_cmd_postutil(int arg);  // postutil
int ds_cmd_preserve(int arg);  // preserve
int ds_cmd_replace(int arg);  // replace
int ds_cmd_restore(int arg);  // restore
int ds_cmd_save(int arg);  // save
int ds_cmd_snapshot(int arg);  // snapshot
int ds_cmd_sort(int arg);  // sort
int ds_cmd_summarize(int arg);  // summarize
int ds_cmd_use(int arg);  // use

// Reads a command line that takes options only (no variables, expression,
// if, in, using, weights or by) into g_parse; 0 or a return code.
int ds_parse_options_only();

// The describe of a dataset file (_describe ... using file): reads the command
// line from the start through g_tok; 0 or a return code.
int describe_dataset();

// The `language` subcommand of the label command: reads the rest of the line.
int lang_cmd();
