// Handlers of the dataset store and the data commands that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "kernel/data/commands.h"

#include "kernel/interp/dispatch.h"

int ds_cmd_append(int arg) { return cmd_not_built("_append"); }
int ds_cmd_datasignature(int arg) { return cmd_not_built("_datasignature"); }
int ds_cmd_describe(int arg) { return cmd_not_built("_describe"); }
int ds_cmd_dsasys(int arg) { return cmd_not_built("_dsasys"); }
int ds_cmd_label(int arg) { return cmd_not_built("_label"); }
int ds_cmd_merge(int arg) { return cmd_not_built("_merge"); }
int ds_cmd_order(int arg) { return cmd_not_built("_order"); }
int ds_cmd_recast(int arg) { return cmd_not_built("_recast"); }
int ds_cmd_rename(int arg) { return cmd_not_built("rename"); }
int ds_cmd_assert(int arg) { return cmd_not_built("assert"); }
int ds_cmd_char(int arg) { return cmd_not_built("char"); }
int ds_cmd_checksum(int arg) { return cmd_not_built("checksum"); }
int ds_cmd_clist(int arg) { return cmd_not_built("clist"); }
int ds_cmd_compress(int arg) { return cmd_not_built("compress"); }
int ds_cmd_confirm(int arg) { return cmd_not_built("confirm"); }
int ds_cmd_count(int arg) { return cmd_not_built("count"); }
int ds_cmd_debug(int arg) { return cmd_not_built("debug"); }
int ds_cmd_decode(int arg) { return cmd_not_built("decode"); }
int ds_cmd_dir(int arg) { return cmd_not_built("dir"); }
int ds_cmd_datatimer(int arg) { return cmd_not_built("datatimer"); }
int ds_cmd_drop(int arg) { return cmd_not_built(arg == 0 ? "drop" : "keep"); }
int ds_cmd_encode(int arg) { return cmd_not_built("encode"); }
int ds_cmd_erase(int arg) { return cmd_not_built("erase"); }
int ds_cmd_expand(int arg) { return cmd_not_built("expand"); }
int ds_cmd_filefilter(int arg) { return cmd_not_built("filefilter"); }
int ds_cmd_format(int arg) { return cmd_not_built("format"); }
int ds_cmd_generate(int arg) { return cmd_not_built("generate"); }
int ds_cmd_inspect(int arg) { return cmd_not_built("inspect"); }
int ds_cmd_list(int arg) { return cmd_not_built(arg == 0 ? "list" : "flist"); }
int ds_cmd_memory(int arg) { return cmd_not_built("memory"); }
int ds_cmd_move(int arg) { return cmd_not_built("move"); }
int ds_cmd_post(int arg) { return cmd_not_built("post"); }
int ds_cmd_postclose(int arg) { return cmd_not_built("postclose"); }
int ds_cmd_podazazo(int arg) { return cmd_not_built("podazazo"); }
int ds_cmd_postutil(int arg) { return cmd_not_built("postutil"); }
int ds_cmd_preserve(int arg) { return cmd_not_built("preserve"); }
int ds_cmd_replace(int arg) { return cmd_not_built("replace"); }
int ds_cmd_restore(int arg) { return cmd_not_built("restore"); }
int ds_cmd_save(int arg) { return cmd_not_built("save"); }
int ds_cmd_snapshot(int arg) { return cmd_not_built("snapshot"); }
int ds_cmd_sort(int arg) { return cmd_not_built("sort"); }
int ds_cmd_summarize(int arg) { return cmd_not_built("summarize"); }
int ds_cmd_use(int arg) { return cmd_not_built("use"); }
