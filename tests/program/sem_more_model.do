* A stand-in for the SEM Builder's diagram model that keeps a diagram, for
* the drives of drive_sem_more.py: sg__global takes the signals that the
* windows send and keeps one diagram at a time, with its observed and latent
* variables, paths, covariances and text blocks, and draws it through gdi
* (device units: 5333 to the inch of the 6 x 4 inch page; one object per
* objectbgn ... objectend: the variables first, then the connections, then
* the text blocks, then the error of each variable that a path leads to,
* which is the numbering the "Selected" signal uses). A variable no path
* leads to is exogenous (its Context Bar has the mean and variance boxes,
* the others the intercept box). A
* selection of one object sets the Context Bar's layout and values and fills
* the property pane (Object > Properties... of a text block opens the
* Modify text dialog); "Save" writes the diagram as text lines ("node KIND
* LEFT BOTTOM WIDTH HEIGHT NAME CONSTRAINT", "conn FROM TO KIND CONSTRAINT",
* "text X Y SIZE TEXT") and "Open" reads such a file into a new diagram.
* Every signal is logged as the window tests' stand-in logs them, in
* $sem_signal_1, $sem_signal_2, ... ($sem_signals counts them), and added as
* a line "ID|NAME|ARGUMENTS|UNDO" to sem_signals.txt in the working folder,
* which a drive reads without typing into the program.
class sem_more_dbs { string lname }
class sem_more_g { sem_more_dbs dbsettings }
.__SEMG = .sem_more_g.new
.__SEMG.dbsettings.Declare string varname = ""
.__SEMG.dbsettings.Declare string isexog = "0"
.__SEMG.dbsettings.Declare string cns = ""
.__SEMG.dbsettings.Declare string cns_cons = ""
.__SEMG.dbsettings.Declare string cns_mean = ""
.__SEMG.dbsettings.Declare string cns_var = ""
.__SEMG.dbsettings.Declare string errlabel = ""
.__SEMG.dbsettings.Declare string text = ""
.__SEMG.dbsettings.Declare string textstyle_size = ""
class sem_more_styles { string name }
.__SEM_STYLES_LABEL = .sem_more_styles.new
.__SEM_STYLES_LABEL.Declare array pointsize = {"8", "10", "12", "16", "24"}
program sembuilder
    vima: sg__global.signal("", "Open", `"`1'"', "")
end
vima:
class sg_more {
    real scalar n, ndiag
    string scalar id
    real matrix N
    string colvector nm, ncns, nmean, nvar, elab, evar
    real matrix E
    string colvector ecns
    real matrix T
    string colvector tx
    real rowvector sel
    void new()
    void signal()
    void empty()
    void changed()
    void draw()
    void selected()
    void save()
    void open()
    real scalar kind_of()
    real colvector endogenous()
    string scalar q()
    real matrix num()
}
void sg_more::new() { n = 0; ndiag = 0; id = ""; empty(); }
void sg_more::empty() {
    N = J(0, 5, .); nm = J(0, 1, ""); ncns = J(0, 1, "")
    nmean = J(0, 1, ""); nvar = J(0, 1, ""); elab = J(0, 1, ""); evar = J(0, 1, "")
    E = J(0, 3, .); ecns = J(0, 1, "")
    T = J(0, 3, .); tx = J(0, 1, "")
    sel = J(1, 0, .)
}
string scalar sg_more::q(string scalar s) { return(char(34) + s + char(34)); }
real matrix sg_more::num(string matrix s) { real matrix r; real scalar bad; bad = _strtoreal(s, r); return(r); }
// The rows of the variables that a path leads to, in order: each has an error.
real colvector sg_more::endogenous() {
    real colvector r
    real scalar i, j
    r = J(0, 1, .)
    for (i = 1; i <= rows(N); i++) {
        for (j = 1; j <= rows(E); j++) if (E[j, 3] == 1 & E[j, 2] == i - 1) break
        if (j <= rows(E)) r = r \ i
    }
    return(r)
}
// 1 variable, 2 connection, 3 text block, 4 a variable's error, 0 no
// object; i is set to its row (for an error, its variable's row).
real scalar sg_more::kind_of(real scalar k, real scalar i) {
    real colvector en
    if (k < rows(N)) { i = k + 1; return(1); }
    if (k < rows(N) + rows(E)) { i = k - rows(N) + 1; return(2); }
    if (k < rows(N) + rows(E) + rows(T)) { i = k - rows(N) - rows(E) + 1; return(3); }
    en = endogenous()
    if (k < rows(N) + rows(E) + rows(T) + rows(en)) { i = en[k - rows(N) - rows(E) - rows(T) + 1]; return(4); }
    return(0)
}
void sg_more::changed() { orvex("_sedi dirty " + id + " 1"); draw(); }
void sg_more::signal(string scalar did, string scalar name, string scalar args, string scalar undo) {
    real scalar i, j, k, w, h, f
    real rowvector p
    string rowvector a
    n = n + 1
    qv_global("sem_signals", strofreal(n))
    qv_global("sem_signal_" + strofreal(n), did + "|" + name + "|" + args + "|" + undo)
    f = fopen("sem_signals.txt", "a")
    fput(f, did + "|" + name + "|" + args + "|" + undo)
    fclose(f)
    if (name == "New" | name == "Open") {
        ndiag = ndiag + 1
        id = "m" + strofreal(ndiag)
        empty()
        if (name == "Open") open(args)
        draw()
        orvex("_sedi observedsize " + id + " 3200 2133")
        orvex("_sedi latentsize " + id + " 3200 2133")
        orvex("_sedi resize " + id + " 1")
        return
    }
    if (did != id) return
    a = tokens(args)
    if (name == "Draw") draw()
    else if (name == "Save") save(args)
    else if (name == "Selected") selected(num(a))
    else if (name == "SelectionsDlg" & cols(sel) == 1) {
        if (kind_of(sel[1], i) == 3) orvex("_sedi showdialog " + id + " sg__textedit")
    }
    else if (name == "AddObserved" | name == "AddLatent") {
        k = name == "AddObserved" ? 1 : 2
        p = num(a)
        w = abs(p[1] - p[3]); h = abs(p[2] - p[4])
        if (w == 0) w = 3200
        if (h == 0) h = 2133
        if (p[3] < p[1]) p[1] = p[3]
        if (p[4] < p[2]) p[2] = p[4]
        N = N \ (k, p[1], p[2], w, h)
        nm = nm \ ""; ncns = ncns \ ""
        nmean = nmean \ ""; nvar = nvar \ ""; elab = elab \ ""; evar = evar \ ""
        changed()
    }
    else if (name == "AddPath" | name == "AddCov") {
        p = num(a)
        k = name == "AddPath" ? 1 : 2
        E = E \ (p[5], p[6], k)
        ecns = ecns \ ""
        changed()
    }
    else if (name == "AddText") {
        T = T \ (num(a[1]), num(a[2]), 12)
        tx = tx \ a[3]
        changed()
    }
    else if (name == "MovedBy" | name == "Scale" | name == "SetVariable" | name == "SetName" | name == "SetSelected" | name == "SetStyleSelected" | name == "SetTextSelected") {
        for (j = 1; j <= cols(sel); j++) {
            k = kind_of(sel[j], i)
            if (name == "MovedBy" & k == 1) N[i, 2..3] = N[i, 2..3] + num(a)
            if (name == "MovedBy" & k == 3) T[i, 1..2] = T[i, 1..2] + num(a)
            if (name == "Scale" & k == 1) {
                N[i, 2] = num(a[2]) + (N[i, 2] - num(a[2])) * num(a[4])
                N[i, 3] = num(a[3]) + (N[i, 3] - num(a[3])) * num(a[5])
                N[i, 4] = N[i, 4] * num(a[4]); N[i, 5] = N[i, 5] * num(a[5])
            }
            if ((name == "SetVariable" | name == "SetName") & k == 1) nm[i] = args
            if (name == "SetSelected" & k == 1 & a[1] == "cns_cons") ncns[i] = a[2]
            if (name == "SetSelected" & k == 1 & a[1] == "cns_mean") nmean[i] = a[2]
            if (name == "SetSelected" & k == 1 & a[1] == "cns_var") nvar[i] = a[2]
            if (name == "SetSelected" & k == 4 & a[1] == "errlabel") elab[i] = a[2]
            if (name == "SetSelected" & k == 4 & a[1] == "cns_var") evar[i] = a[2]
            if (name == "SetSelected" & k == 2) ecns[i] = a[2]
            if (name == "SetStyleSelected" & k == 3) T[i, 3] = num(a[2])
            if (name == "SetTextSelected" & k == 3) tx[i] = args
        }
        changed()
        if (cols(sel) == 1) selected(sel)
    }
}
void sg_more::draw() {
    real scalar i, j, a, b
    real colvector en
    orvex("gdi init 6 4 255 255 255, sem name(" + id + ")")
    orvex("gdi linergb = 0 0 0"); orvex("gdi penchange")
    orvex("gdi textrgb = 0 0 0"); orvex("gdi textsize = 10"); orvex("gdi textchange")
    orvex("gdi shadergb = 255 255 255"); orvex("gdi shadechange")
    for (i = 1; i <= rows(N); i++) {
        orvex("gdi objectbgn " + (N[i, 1] == 1 ? "rectangle" : "oval"))
        orvex("gdi " + (N[i, 1] == 1 ? "rectangle " : "oval ") + strofreal(N[i, 2], "%9.0f") + " " + strofreal(N[i, 3], "%9.0f") + " " + strofreal(N[i, 2] + N[i, 4], "%9.0f") + " " + strofreal(N[i, 3] + N[i, 5], "%9.0f"))
        if (nm[i] != "") orvex("gdi text " + strofreal(N[i, 2] + 400, "%9.0f") + " " + strofreal(N[i, 3] + N[i, 5] / 2, "%9.0f") + " " + nm[i])
        orvex("gdi objectend")
    }
    for (i = 1; i <= rows(E); i++) {
        a = E[i, 1] + 1; b = E[i, 2] + 1
        orvex("gdi objectbgn line " + strofreal(E[i, 1]) + " " + strofreal(E[i, 2]))
        orvex("gdi line " + strofreal(N[a, 2] + N[a, 4] / 2, "%9.0f") + " " + strofreal(N[a, 3] + N[a, 5] / 2, "%9.0f") + " " + strofreal(N[b, 2] + N[b, 4] / 2, "%9.0f") + " " + strofreal(N[b, 3] + N[b, 5] / 2, "%9.0f"))
        orvex("gdi objectend")
    }
    for (i = 1; i <= rows(T); i++) {
        orvex("gdi textsize = " + strofreal(T[i, 3])); orvex("gdi textchange")
        orvex("gdi objectbgn text")
        orvex("gdi text " + strofreal(T[i, 1], "%9.0f") + " " + strofreal(T[i, 2], "%9.0f") + " " + subinstr(tx[i], char(26), " "))
        orvex("gdi objectend")
    }
    // each error: a small circle above its variable's right end, its label in it
    orvex("gdi textsize = 10"); orvex("gdi textchange")
    en = endogenous()
    for (j = 1; j <= rows(en); j++) {
        i = en[j]
        orvex("gdi objectbgn oval")
        orvex("gdi oval " + strofreal(N[i, 2] + N[i, 4] - 1200, "%9.0f") + " " + strofreal(N[i, 3] + N[i, 5] + 300, "%9.0f") + " " + strofreal(N[i, 2] + N[i, 4] - 200, "%9.0f") + " " + strofreal(N[i, 3] + N[i, 5] + 1300, "%9.0f"))
        if (elab[i] != "") orvex("gdi text " + strofreal(N[i, 2] + N[i, 4] - 1000, "%9.0f") + " " + strofreal(N[i, 3] + N[i, 5] + 800, "%9.0f") + " " + elab[i])
        orvex("gdi objectend")
    }
    orvex("gdi end")
}
void sg_more::selected(real rowvector s) {
    real scalar i, k
    string scalar kind, bar
    sel = s
    orvex("_sedi propsheet_clear " + id)
    if (cols(s) != 1) { orvex("_sedi toolbar " + id + " none"); return; }
    k = kind_of(s[1], i)
    if (k == 1) {
        kind = N[i, 1] == 1 ? "observed" : "latent"
        bar = N[i, 1] == 1 ? "sg__obsvar" : "sg__latvar"
        orvex(".__SEMG.dbsettings.varname = " + q(nm[i])); orvex(".__SEMG.dbsettings.lname = " + q(nm[i]))
        orvex(".__SEMG.dbsettings.cns_cons = " + q(ncns[i]))
        orvex(".__SEMG.dbsettings.cns_mean = " + q(nmean[i])); orvex(".__SEMG.dbsettings.cns_var = " + q(nvar[i]))
        orvex(".__SEMG.dbsettings.isexog = " + q(anyof(endogenous(), i) ? "0" : "1"))
        orvex("_sedi propsheet_add " + id + " Variable Kind " + kind + " " + q("observed or latent"))
        orvex("_sedi propsheet_add " + id + " Variable Name " + q(nm[i]) + " " + q("the variable's name"))
        orvex("_sedi propsheet_add " + id + " Position X " + strofreal(N[i, 2], "%9.0f") + " " + q(""))
        orvex("_sedi propsheet_add " + id + " Position Y " + strofreal(N[i, 3], "%9.0f") + " " + q(""))
    }
    else if (k == 2) {
        bar = E[i, 3] == 1 ? "sg__path" : "sg__cov"
        orvex(".__SEMG.dbsettings.cns = " + q(ecns[i]))
        orvex("_sedi propsheet_add " + id + " Connection Kind " + (E[i, 3] == 1 ? "path" : "covariance") + " " + q(""))
    }
    else if (k == 3) {
        bar = "sg__text"
        orvex(".__SEMG.dbsettings.text = " + q(tx[i]))
        orvex(".__SEMG.dbsettings.textstyle_size = " + q(strofreal(T[i, 3])))
        orvex("_sedi propsheet_add " + id + " Text Size " + strofreal(T[i, 3]) + " " + q(""))
    }
    else if (k == 4) {
        bar = "sg__errvar"
        orvex(".__SEMG.dbsettings.errlabel = " + q(elab[i])); orvex(".__SEMG.dbsettings.cns_var = " + q(evar[i]))
        orvex("_sedi propsheet_add " + id + " Error Label " + q(elab[i]) + " " + q(""))
    }
    else bar = "none"
    orvex("_sedi toolbar " + id + " " + bar)
}
void sg_more::save(string scalar path) {
    real scalar f, i, gone
    gone = _unlink(path)
    f = fopen(path, "w")
    for (i = 1; i <= rows(N); i++) fput(f, "node " + strofreal(N[i, 1]) + " " + strofreal(N[i, 2], "%9.0f") + " " + strofreal(N[i, 3], "%9.0f") + " " + strofreal(N[i, 4], "%9.0f") + " " + strofreal(N[i, 5], "%9.0f") + " " + q(nm[i]) + " " + q(ncns[i]))
    for (i = 1; i <= rows(E); i++) fput(f, "conn " + strofreal(E[i, 1]) + " " + strofreal(E[i, 2]) + " " + strofreal(E[i, 3]) + " " + q(ecns[i]))
    for (i = 1; i <= rows(T); i++) fput(f, "text " + strofreal(T[i, 1], "%9.0f") + " " + strofreal(T[i, 2], "%9.0f") + " " + strofreal(T[i, 3]) + " " + q(tx[i]))
    fclose(f)
    orvex("_sedi dirty " + id + " 0")
}
void sg_more::open(string scalar path) {
    real scalar f
    string matrix line
    string rowvector a
    f = fopen(path, "r")
    while ((line = fget(f)) != J(0, 0, "")) {
        a = tokens(line)
        if (a[1] == "node") {
            N = N \ num(a[2..6]); nm = nm \ a[7]; ncns = ncns \ a[8]
            nmean = nmean \ ""; nvar = nvar \ ""; elab = elab \ ""; evar = evar \ ""
        }
        if (a[1] == "conn") { E = E \ num(a[2..4]); ecns = ecns \ a[5]; }
        if (a[1] == "text") { T = T \ num(a[2..4]); tx = tx \ a[5]; }
    }
    fclose(f)
}
end
vima: sg__global = sg_more()
