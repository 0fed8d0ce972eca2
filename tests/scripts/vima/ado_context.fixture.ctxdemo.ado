program ctxdemo
    version 12
    vima: ctxdemo_main()
    vima: qv_global("ctx_direct", ctxdemo_helper())
end
vima:
string scalar ctxdemo_helper() {
    return("private helper")
}
void ctxdemo_main() {
    qv_global("ctx_result", ctxdemo_helper())
}
end
