// _fevdstd and _sfevdstd: the matrix sums behind the delta-method standard
// errors of forecast-error variance decompositions, reduced-form (one step
// per call, accumulating over the caller's steps) and structural. Scratch
// matrices are dropped on every path.
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "stats/var/commands.h"
#include "stats/var/gmat.h"
#include "stats/var/var_opts_cmd.h"

namespace {

const char FEVD_PREFIX[] = "internal _fevdstd error:";

// Neither command takes a varlist, a sample, an expression or weights: everything arrives through
// options, most of them names of matrices.
int parse_options_line()
{
    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_REFUSED;
    ctx->if_elem = ELEM_REFUSED;
    ctx->in_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    return parse_command_line(ctx, &g_tok);
}

// A dimension failure named "internal _fevdstd error: <what>".
int fevd_dim(const char* what) { return gmat_dim_fail((std::string(FEVD_PREFIX) + " " + what).c_str()); }

bool dims(const matrix_handle& h, int r, int c) { return h.rows == r && h.cols == c; }

// An input of the given size (503 with the named message otherwise).
int input(const std::string& name, int r, int c, const char* what, matrix_handle* h)
{
    // Existence is tested before size, so a matrix that cannot be had gives var_need's code and a
    // wrong shape the dimension error. The handle is filled in either case where the lookup
    // succeeds.
    if (int rc = var_need(name, h)) return rc;
    return dims(*h, r, c) ? 0 : fevd_dim(what);
}

// An accumulator of the given size that must be held in full storage.
int full_input(const std::string& name, int r, int c, const char* what, matrix_handle* h)
{
    if (int rc = input(name, r, c, what, h)) return rc;
    // Runs after unpack_accumulator, so a packed symmetric matrix has been converted by then and
    // passes.
    if (h->storage != MAT_FULL) return gmat_not_gmat((std::string(FEVD_PREFIX) + " " + what).c_str());
    return 0;
}

// An accumulator or output held packed symmetric (as every square symmetric
// matrix is, J(K, K, 0) among them) is turned into full storage with the same
// values and names: the sums write (X, Y) and (Y, X) apart, which one packed
// element cannot hold. Nothing for a matrix that is absent or not packed.
int unpack_accumulator(const std::string& name)
{
    matrix_handle h;
    mat_cur_kind = NK_MATRIX;
    if (!mat_lookup(name.c_str(), &h) || h.storage != MAT_PACKED) return 0;
    // The values go through a plain array because the matrix is stored again under its own name.
    // Handles taken before this call should not be used afterwards, which is why fevd_run looks
    // its matrices up later.
    std::vector<double> a((size_t)h.rows * (size_t)h.cols);
    mat_to_array(&h, a.data());
    mat_cur_kind = NK_MATRIX;
    if (!mat_store(name.c_str(), MAT_FULL, a.data(), h.cols, 0, 0, h.rows - 1, h.cols - 1)) return RC_NO_MEMORY;
    return 0;
}

// Six of the names are stems completed by a number: phi, g and theta by the step (0 to k), et, z3
// and z6 by the equation (1 to K). The others name one matrix each. K is the number of equations,
// k the current step, k2p the order of the V2 matrix and ksum that of the sigsig matrix.
struct fevd_names {
    std::string zp2a, et, phi, ftempa, zp2, sigu, mse, z3, g, ftempb, ftempc, ftempd, d, z6, worka, theta,
        omegas, omegab, z1, z4, zp0, p, ftempe, ftempf, ftempg, h, littled, dbar, v2, sigsig, omegaerr, workb,
        workc;
    int K = 0, k = 0, k2p = 0, ksum = 0;
};

// Options are taken in a fixed order and the first failure ends the reading, so that order decides
// which error is reported when several apply. The closing call refuses whatever was not taken.
int fevd_read(fevd_names* n)
{
    parse_ctx* ctx = &g_parse;
    int rc;
    const struct { const char* name; std::string* out; } a[] = {
        {"zp2a", &n->zp2a}, {"et", &n->et}, {"phi", &n->phi}, {"ftempa", &n->ftempa}};
    for (const auto& o : a)
        if ((rc = var_name_opt(ctx, o.name, o.out))) return rc;
    if ((rc = var_int_opt(ctx, "eqs", 3, 1, &n->K)) || (rc = var_int_opt(ctx, "im1", 3, 0, &n->k))) return rc;
    const struct { const char* name; std::string* out; } b[] = {
        {"zp2", &n->zp2}, {"sigu", &n->sigu}, {"mse", &n->mse}, {"z3", &n->z3}, {"gname", &n->g}};
    for (const auto& o : b)
        if ((rc = var_name_opt(ctx, o.name, o.out))) return rc;
    if ((rc = var_int_opt(ctx, "k2p", 3, 1, &n->k2p))) return rc;
    const struct { const char* name; std::string* out; } c[] = {
        {"ftempb", &n->ftempb}, {"ftempc", &n->ftempc}, {"ftempd", &n->ftempd}};
    for (const auto& o : c)
        if ((rc = var_name_opt(ctx, o.name, o.out))) return rc;
    if ((rc = var_int_opt(ctx, "ksum", 4, 1, &n->ksum))) return rc;
    const struct { const char* name; std::string* out; } d[] = {
        {"dname", &n->d},       {"z6", &n->z6},           {"worka", &n->worka},     {"theta", &n->theta},
        {"omegas", &n->omegas}, {"omegab", &n->omegab},   {"z1name", &n->z1},       {"z4name", &n->z4},
        {"zp0name", &n->zp0},   {"pname", &n->p},         {"ftempe", &n->ftempe},   {"ftempf", &n->ftempf},
        {"ftempg", &n->ftempg}, {"hname", &n->h},         {"littled", &n->littled}, {"dbar", &n->dbar},
        {"v2", &n->v2},         {"sigsig", &n->sigsig},   {"omegaerr", &n->omegaerr}, {"workb", &n->workb},
        {"workc", &n->workc}};
    for (const auto& o : d)
        if ((rc = var_name_opt(ctx, o.name, o.out))) return rc;
    return parse_opts_unused(&g_tok, ctx);
}

int fevd_run(var_scratch* sc)
{
    int rc = parse_options_line();
    if (rc) return rc;
    fevd_names n;
    if ((rc = fevd_read(&n))) return rc;
    const int K = n.K, KK = K * K, k = n.k, k2p = n.k2p, ks = n.ksum;
    // Shapes follow from the products below: a Kronecker product of two 1 x K rows is 1 x K*K, so
    // with K = 3 ftempa, ftempc and ftempf have 9 columns. Multiplying by a g matrix gives k2p
    // columns, by D or H ksum columns. worka, workb and workc are the column workspaces of the
    // quadratic forms.
    const struct { const std::string* name; int r, c; } made[] = {
        {&n.zp2a, 1, K},    {&n.ftempa, 1, KK}, {&n.zp2, 1, K},     {&n.ftempb, 1, k2p}, {&n.ftempc, 1, KK},
        {&n.ftempd, 1, ks}, {&n.worka, K, 1},   {&n.z1, 1, k2p},    {&n.z4, 1, ks},      {&n.zp0, 1, K},
        {&n.ftempe, 1, K},  {&n.ftempf, 1, KK}, {&n.ftempg, 1, k2p}, {&n.littled, 1, k2p}, {&n.dbar, 1, ks},
        {&n.workb, k2p, 1}, {&n.workc, ks, 1}};
    for (const auto& m : made)
        if ((rc = sc->create(*m.name, m.r, m.c))) return rc;
    matrix_handle zp2a, ftempa, zp2, ftempb, ftempc, ftempd, worka, z1, z4, zp0, ftempe, ftempf, ftempg, littled,
        dbar, workb, workc;
    const struct { const std::string* name; matrix_handle* h; } look[] = {
        {&n.zp2a, &zp2a}, {&n.ftempa, &ftempa}, {&n.zp2, &zp2}, {&n.ftempb, &ftempb}, {&n.ftempc, &ftempc},
        {&n.ftempd, &ftempd}, {&n.worka, &worka}, {&n.z1, &z1}, {&n.z4, &z4}, {&n.zp0, &zp0},
        {&n.ftempe, &ftempe}, {&n.ftempf, &ftempf}, {&n.ftempg, &ftempg}, {&n.littled, &littled},
        {&n.dbar, &dbar}, {&n.workb, &workb}, {&n.workc, &workc}};
    // Has to precede the lookups: full_input refuses packed storage, and storing a matrix again
    // would leave an earlier handle behind.
    for (const std::string* acc : {&n.omegas, &n.omegab, &n.omegaerr})
        if ((rc = unpack_accumulator(*acc))) return rc;
    for (const auto& l : look) var_relookup(*l.name, l.h);
    const std::string ks_ = std::to_string(k);
    matrix_handle phik, sigu, mse, gk, D, thk, omegas, omegab, P, H, V2, SS, oerr;
    // The step matrices phi, g and theta are checked here for step k only; the earlier steps are
    // fetched in the inner loop. omega_s, omega and omegaerr are written one element at a time,
    // hence the demand for full storage.
    if ((rc = input(n.phi + ks_, K, K, "phi_im1", &phik)) || (rc = input(n.sigu, K, K, "sigu", &sigu)) ||
        (rc = input(n.mse, K, 1, "mse matrix", &mse)) || (rc = input(n.g + ks_, KK, k2p, "g_im1", &gk)) ||
        (rc = input(n.d, KK, ks, "D", &D)) || (rc = input(n.theta + ks_, K, K, "theta_im1", &thk)) ||
        (rc = full_input(n.omegas, K, K, "omega_s", &omegas)) || (rc = full_input(n.omegab, K, K, "omega", &omegab)) ||
        (rc = input(n.p, K, K, "P matrix", &P)) || (rc = input(n.h, KK, ks, "H matrix", &H)) ||
        (rc = input(n.v2, k2p, k2p, "V2 matrix", &V2)) || (rc = input(n.sigsig, ks, ks, "sigisg matrix", &SS)) ||
        (rc = full_input(n.omegaerr, K, K, "omegaerr  matrix", &oerr)))
        return rc;
    // Each X handles one row of the results. What depends on X alone (its mse and the rows z3 and
    // z6) is brought up to date once, before the loop over Y uses it.
    for (int X = 1; X <= K; X++) {
        if ((rc = poll_step())) return rc;
        matrix_handle eX, z3, z6;
        if ((rc = input(n.et + std::to_string(X), 1, K, "et_j3", &eX)) ||
            (rc = input(n.z3 + std::to_string(X), 1, k2p, "z3_j3", &z3)) ||
            (rc = input(n.z6 + std::to_string(X), 1, ks, "z6_j3", &z6)))
            return rc;
        double ip;
        // Computes zp2a = eX phi_k and zp2 = zp2a sigu, so ip is the quadratic form eX phi_k sigu
        // phi_k' eX'. That is this step's share of the mse, added to what earlier calls left
        // there.
        if ((rc = gmat_mul(&eX, &phik, &zp2a)) || (rc = gmat_mul(&zp2a, &sigu, &zp2)) ||
            (rc = gmat_inner(&ip, &zp2, &zp2a)))
            return rc;
        mat_put(&mse, X - 1, 0, mat_get(&mse, X - 1, 0) + ip);
        // z3 gains (zp2 kron eX) g_k and z6 gains (zp2a kron zp2a) D. They carry the derivatives
        // of the mse and, like the mse, keep their sums from call to call, so each step must be
        // run exactly once.
        if ((rc = gmat_kron(&zp2, &eX, &ftempa)) || (rc = gmat_mul(&ftempa, &gk, &ftempb)) ||
            (rc = gmat_add_to(&z3, &ftempb)) || (rc = gmat_kron(&zp2a, &zp2a, &ftempc)) ||
            (rc = gmat_mul(&ftempc, &D, &ftempd)) || (rc = gmat_add_to(&z6, &ftempd)))
            return rc;
        for (int Y = 1; Y <= K; Y++) {
            matrix_handle eY;
            if ((rc = input(n.et + std::to_string(Y), 1, K, "et_i3", &eY))) return rc;
            double th;
            // th is eX theta_k eY'. Its square joins omega_s, which also accumulates over the
            // calls.
            if ((rc = gmat_quadform_scalar(&eX, &thk, &eY, &th, &worka))) return rc;
            mat_put(&omegas, X - 1, Y - 1, mat_get(&omegas, X - 1, Y - 1) + th * th);
            // M already includes the current step. Written as a negated comparison, the test also
            // stops on NaN, which M <= 0 would let through, and it protects the divisions by M and
            // M * M below.
            const double M = mat_get(&mse, X - 1, 0);
            if (!(M > 0)) {
                out_msg_class = OUT_ERROR;
                out_print_text((std::string(FEVD_PREFIX) + " mse is not greater than zero\n").c_str());
                out_flush_if_visible();
                return GMAT_RC_NOT_GMAT;
            }
            // Overwritten, not accumulated: the share is the running sum over the running mse, so
            // 3 over 4 gives 0.75.
            mat_put(&omegab, X - 1, Y - 1, mat_get(&omegas, X - 1, Y - 1) / M);
            // Unlike z3 and z6, these sums belong to one pair (X, Y) and start from zero. They are
            // rebuilt over all steps 0 to k in every call, so the caller must keep phi0 to phik
            // and g0 to gk.
            gmat_fill(0, &z1);
            gmat_fill(0, &z4);
            double s = 0;
            for (int j = 0; j <= k; j++) {
                matrix_handle phij, gj;
                if ((rc = var_need(n.phi + std::to_string(j), &phij)) || (rc = var_need(n.g + std::to_string(j), &gj)))
                    return rc;
                double w;
                // zp0 = eX phi_j and w = zp0 P eY', the response whose square enters s. The row
                // (eY P') kron eX, scaled by w and multiplied by g_j, is the term added to z1.
                if ((rc = gmat_mul(&eX, &phij, &zp0)) || (rc = gmat_quadform_scalar(&zp0, &P, &eY, &w, &worka)) ||
                    (rc = gmat_mul_t(&eY, &P, &ftempe)) || (rc = gmat_kron(&ftempe, &eX, &ftempf)))
                    return rc;
                gmat_scale_by(w, &ftempf);
                if ((rc = gmat_mul(&ftempf, &gj, &ftempg)) || (rc = gmat_add_to(&z1, &ftempg))) return rc;
                s += w * w;
                // ftempf is reused here, which is possible only because its first content has
                // already gone into z1. The new row (eY kron zp0), scaled by w and multiplied by
                // H, is the term added to z4.
                if ((rc = gmat_kron(&eY, &zp0, &ftempf))) return rc;
                gmat_scale_by(w, &ftempf);
                if ((rc = gmat_mul(&ftempf, &H, &ftempd)) || (rc = gmat_add_to(&z4, &ftempd))) return rc;
            }
            // Quotient rule for s / M. With the factor 2 of both derivatives taken out, littled =
            // 2 (M z1 - s z3) / M^2. For M = 4, s = 3 and elements z1 = 2, z3 = 1 this gives 2 *
            // (8 - 3) / 16 = 0.625. z1 is scaled in place, which is harmless as it is zeroed for
            // the next Y.
            gmat_scale_by(M, &z1);
            if ((rc = gmat_scale(&ftempg, &z3, s)) || (rc = gmat_sub(&littled, &z1, &ftempg))) return rc;
            gmat_scale_by(2 / (M * M), &littled);
            // The same rule for the second set of parameters, but z6 has no factor 2 to share, so
            // the 2 stays with z4: dbar = (2 M z4 - s z6) / M^2. With M = 4, s = 3, z4 = 2 and z6
            // = 1 the element is (16 - 3) / 16 = 0.8125.
            gmat_scale_by(2 * M, &z4);
            if ((rc = gmat_scale(&ftempd, &z6, s)) || (rc = gmat_sub(&dbar, &z4, &ftempd))) return rc;
            gmat_scale_by(1 / (M * M), &dbar);
            double q1, q2;
            // Two delta-method variances, littled V2 littled' and dbar sigsig dbar', are added
            // without a cross term. The sum replaces the element of omegaerr and is a variance: no
            // square root is taken here.
            if ((rc = gmat_quadform_scalar(&littled, &V2, &littled, &q1, &workb)) ||
                (rc = gmat_quadform_scalar(&dbar, &SS, &dbar, &q2, &workc)))
                return rc;
            mat_put(&oerr, X - 1, Y - 1, q1 + q2);
        }
    }
    return 0;
}

int sfevd_run(var_scratch* sc)
{
    int rc = parse_options_line();
    if (rc) return rc;
    parse_ctx* ctx = &g_parse;
    std::string out, biga, svari, svarmid, tempa, bigj, tempb, v2, svarg, tempc, q4j, sighb, q4i, sig0, svarz,
        tempd, tempe, worka, workb, workc;
    // biga, svarg and svarz are stems to which the step number 0 to k is appended; the other names
    // are used as they stand.
    const struct { const char* name; std::string* out; } names[] = {
        {"stdsfevdm", &out}, {"biga", &biga},   {"svari", &svari},    {"svarmid", &svarmid}, {"tempa", &tempa},
        {"bigj", &bigj},     {"tempb", &tempb}, {"v2", &v2},          {"svarg", &svarg},     {"tempc", &tempc},
        {"svarq4j", &q4j},   {"svarsighb", &sighb}, {"svarq4i", &q4i}, {"svarsig0", &sig0},  {"svarz", &svarz},
        {"tempd", &tempd},   {"tempe", &tempe}, {"worka", &worka},    {"workb", &workb},     {"workc", &workc}};
    for (const auto& o : names)
        if ((rc = var_name_opt(ctx, o.name, o.out))) return rc;
    int K = 0, k = 0;
    if ((rc = var_int_opt(ctx, "eqs", 3, 1, &K)) || (rc = var_int_opt(ctx, "im1", 3, 0, &k))) return rc;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    // A0 and G0 supply the sizes of the scratch matrices, while Z0 is only required to exist.
    matrix_handle J, R, V2, S0, A0, G0, Z0, O;
    if ((rc = var_need(bigj, &J)) || (rc = var_need(svari, &R)) || (rc = var_need(v2, &V2)) ||
        (rc = var_need(sig0, &S0)) || (rc = var_need(biga + "0", &A0)) || (rc = var_need(svarg + "0", &G0)) ||
        (rc = var_need(svarz + "0", &Z0)) || (rc = var_need(out, &O)))
        return rc;
    if (O.storage != MAT_FULL) {
        // A symmetric (packed) output would fold element (r, c) into (c, r):
        // the sums go into a full matrix of the same name.
        const int orows = O.rows, ocols = O.cols;
        // The sizes were copied out first because the old matrix is gone by the time its
        // replacement is created.
        mat_cur_kind = NK_MATRIX;
        mat_drop(out.c_str());
        mat_cur_kind = NK_MATRIX;
        if (mat_post_default_names(&O, out.c_str(), MAT_FULL, orows, ocols)) return rc_message(RC_NO_MEMORY);
    }
    // Here nothing carries over from an earlier call: the output starts at zero and the whole
    // double sum over the steps is formed again.
    gmat_fill(0, &O);
    // J A J' is l x l, so its Kronecker product with svari has R.rows * l rows and l * R.cols
    // columns. A 2 x 2 svari with l = 2 gives h = f = 4. d is the order of the G V2 G' term.
    const int l = J.rows, h = R.rows * l, f = l * R.cols, d = G0.rows;
    if ((rc = sc->create(tempa, l, l)) || (rc = sc->create(worka, A0.rows, l)) || (rc = sc->create(tempb, l, l)))
        return rc;
    if (h < 1 || f < 1) {
        out_msg_class = OUT_ERROR;
        out_print_text("svarq4i");
        out_print_text(" improperly allocated\n");
        return GMAT_RC_DIM;
    }
    if ((rc = sc->create(q4i, h, f)) || (rc = sc->create(q4j, h, f)) || (rc = sc->create(svarmid, K * K, 1)) ||
        (rc = sc->create(tempc, d, d)) || (rc = sc->create(workb, V2.rows, d)) || (rc = sc->create(tempd, h, h)) ||
        (rc = sc->create(workc, S0.rows, h)) || (rc = sc->create(sighb, h, h)))
        return rc;
    // The d x d term and the h x h term are added element by element in the loop, so their orders
    // must agree.
    if (h != d) {
        out_msg_class = OUT_ERROR;
        out_print_text("svarq4j has different number of rows than svargi\n");
        out_flush_if_visible();
        return GMAT_RC_DIM;
    }
    if ((rc = sc->create(tempe, h, 1))) return rc;
    matrix_handle hta, hwa, htb, hq4i, hq4j, hmid, htc, hwb, htd, hwc, hsig, hte;
    // Besides the new scratch matrices, the list takes up J, svari, v2, svarsig0 and the output
    // again, since their handles date from before the scratch matrices were created.
    const struct { const std::string* name; matrix_handle* h; } look[] = {
        {&tempa, &hta}, {&worka, &hwa}, {&tempb, &htb}, {&q4i, &hq4i}, {&q4j, &hq4j}, {&svarmid, &hmid},
        {&tempc, &htc}, {&workb, &hwb}, {&tempd, &htd}, {&workc, &hwc}, {&sighb, &hsig}, {&tempe, &hte},
        {&bigj, &J},    {&svari, &R},   {&v2, &V2},     {&sig0, &S0},   {&out, &O}};
    for (const auto& x : look) var_relookup(*x.name, x.h);
    // J A J' through worka = A J'.
    auto jaj = [&](const matrix_handle* A, matrix_handle* dst) -> int {
        int c = gmat_mul_t(A, &J, &hwa);
        return c ? c : gmat_mul(&J, &hwa, dst);
    };
    for (int c = 0; c < K; c++)
        for (int r = 0; r < K; r++) {
            // Position of (r, c) in the column-stacked K x K matrix, counted from 1. With K = 3, r
            // = 1 and c = 2 it is 2 * 3 + 1 + 1 = 8. It selects the row of every svarz matrix that
            // belongs to this element.
            const int a = c * K + r + 1;
            // With Q_i = svari kron (J A_i J') and z_i for row a of svarz_i, the element is the
            // sum over i and j of z_i (G_i V2 G_j' + Q_i svarsig0 Q_j') z_j'. The matrix products
            // are formed anew for every element: K = 3 and k = 4 mean 9 * 25 = 225 inner passes,
            // hence the Break poll at each i.
            for (int i = 0; i <= k; i++) {
                if ((rc = poll_step())) return rc;
                matrix_handle Ai, Gi, Zi;
                if ((rc = var_need(biga + std::to_string(i), &Ai)) || (rc = var_need(svarg + std::to_string(i), &Gi)))
                    return rc;
                if ((rc = jaj(&Ai, &hta)) || (rc = gmat_kron(&R, &hta, &hq4i))) return rc;
                // Collects the sum over j for one i, so it is cleared before each inner loop.
                gmat_fill(0, &hmid);
                for (int j = 0; j <= k; j++) {
                    matrix_handle Aj, Gj, Zj;
                    if ((rc = var_need(biga + std::to_string(j), &Aj)) ||
                        (rc = var_need(svarg + std::to_string(j), &Gj)))
                        return rc;
                    // tempc receives G_i V2 G_j' and tempd Q_i svarsig0 Q_j'; their sum goes to
                    // svarsighb. q4i is set outside this loop and must stay untouched in it.
                    if ((rc = jaj(&Aj, &htb)) || (rc = gmat_kron(&R, &htb, &hq4j)) ||
                        (rc = gmat_quadform(&Gi, &V2, &Gj, &htc, &hwb)) ||
                        (rc = gmat_quadform(&hq4i, &S0, &hq4j, &htd, &hwc)) || (rc = gmat_add(&hsig, &htc, &htd)))
                        return rc;
                    if ((rc = var_need(svarz + std::to_string(j), &Zj))) return rc;
                    // tempe is svarsighb times row a of svarz_j taken as a column. It has h rows
                    // and svarmid K * K, so the addition relies on h being K * K.
                    if ((rc = gmat_row_mul(a, &hte, &hsig, &Zj)) || (rc = gmat_add_to(&hmid, &hte))) return rc;
                }
                if ((rc = var_need(svarz + std::to_string(i), &Zi))) return rc;
                double v;
                // Multiplying by row a of svarz_i after the j loop completes the terms of this i
                // with one inner product. As in _fevdstd, the stored sum is a variance, not its
                // root.
                if ((rc = gmat_row_inner(a, &Zi, &hmid, &v))) return rc;
                mat_put(&O, r, c, mat_get(&O, r, c) + v);
            }
        }
    return 0;
}

}  // namespace

int var_cmd_fevdstd(int)
{
    // The scratch object outlives the call, so the many early returns in fevd_run need no cleanup
    // of their own.
    var_scratch sc;
    return fevd_run(&sc);
}

int var_cmd_sfevdstd(int)
{
    var_scratch sc;
    return sfevd_run(&sc);
}
