# Help files, alias files and include files along the ado-path ("." is on it).
printf '{qmrk}\n{title:Summarize Stats}\n\tindented by a tab\n{cmd:summarize} line\n' >summarize_stats.qvhlp
printf 'help for f_abs\n' >f_abs.hlp
printf 'help for vf_fopen\n' >vf_fopen.hlp
printf 'help for return code 601\n' >601.hlp
printf 'the help of help\n' >help.hlp
# Aliases: a longer name on the line before must not match the shorter one.
printf 'sumstx\tf_abs\nsumst\tsummarize stats\n' >shelp_alias.maint
printf 'myword {bf:bold alias}\n' >mqmrk_alias.maint
# Redirects: red1 -> red2 -> red3 -> target is three redirects and is followed;
# far1 -> ... -> far4 -> target is four and is not.
printf '.h red2\n' >red1.hlp
printf '.h red3\r\n' >red2.hlp
printf '.h redtarget\n' >red3.hlp
printf 'end of the redirect chain\n' >redtarget.hlp
for i in 1 2 3; do printf '.h far%d\n' $((i + 1)) >far$i.hlp; done
printf '.h redtarget\n' >far4.hlp
# Eleven nested INCLUDE levels: the eleventh INCLUDE line prints as text.
printf 'top\nINCLUDE help lev1\nbottom\n' >nest.hlp
for i in $(seq 1 11); do printf 'level %d\nINCLUDE help "lev%d"\n' $i $((i + 1)) >lev$i.ihlp; done
printf 'level 12\n' >lev12.ihlp
printf 'INCLUDE help nosuchfile\nINCLUDE help extra.txt\n' >incmiss.hlp
printf 'included with its own extension\n' >extra.txt
# A line of 300 characters is printed as 254 and 46.
{ printf 'x%.0s' $(seq 1 253); printf 'Y'; printf 'z%.0s' $(seq 1 45); printf 'W\n'; } >long.hlp
# CR LF and LF CR are one line end each; a line beginning with byte 26 ends the text.
printf 'one\r\ntwo\n\rthree\n\032hidden\n' >ends.hlp
