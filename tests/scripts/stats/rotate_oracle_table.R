# Independent figures for _rotate_mat: R's varimax (normalize = TRUE with
# horst, FALSE without) and, for promax, the least-squares fit of the power
# target taken from the row-normalised varimax loadings, written out from its
# definition. Writes rotate_oracle.do. Run once from the repository root:
#
#   Rscript tests/scripts/stats/rotate_oracle_table.R
X <- matrix(c(0.8, 0.3, 0.1, 0.7, 0.4, -0.2, 0.2, 0.9, 0.1, 0.1, 0.8, 0.3,
              -0.3, 0.2, 0.7, 0.4, 0.1, 0.6, 0.5, 0.5, 0.5, 0.6, -0.1, 0.2),
            ncol = 3, byrow = TRUE)
num <- function(x) formatC(x, digits = 17, format = "g")
rows <- apply(X, 1, function(r) paste(r, collapse = ", "))
out <- c("* _rotate_mat against R (rotate_oracle_table.R writes this file);",
         "* a tight ltolerance() so that both ends are converged.",
         "set obs 1",
         paste0("matrix X = (", paste(rows, collapse = " \\ "), ")"),
         "matrix Y = X[1...,1..2]")
check <- function(cmd, L, T = NULL) {
  out <<- c(out, cmd, sprintf("assert rowsof(RL) == %d & colsof(RL) == %d", nrow(L), ncol(L)))
  for (i in 1:nrow(L)) for (j in 1:ncol(L))
    out <<- c(out, sprintf("assert abs(RL[%d,%d] - (%s)) < 1e-6", i, j, num(L[i, j])))
  if (!is.null(T)) for (i in 1:nrow(T)) for (j in 1:ncol(T))
    out <<- c(out, sprintf("assert abs(RT[%d,%d] - (%s)) < 1e-6", i, j, num(T[i, j])))
}
promax_target <- function(X, m) {
  L <- unclass(varimax(X, normalize = TRUE, eps = 1e-15)$loadings)
  Ln <- L / sqrt(rowSums(X^2))
  Q <- Ln * abs(Ln)^(m - 1)
  U <- solve(t(L) %*% L, t(L) %*% Q)
  U <- U %*% diag(sqrt(diag(solve(t(U) %*% U))))
  L %*% U
}
v <- varimax(X, normalize = TRUE, eps = 1e-15)
check("_rotate_mat X RL RT, varimax horst ltolerance(1e-15)", unclass(v$loadings), v$rotmat)
v <- varimax(X, normalize = FALSE, eps = 1e-15)
check("_rotate_mat X RL RT, ltolerance(1e-15)", unclass(v$loadings), v$rotmat)
v <- varimax(X[, 1:2], normalize = TRUE, eps = 1e-15)
check("_rotate_mat Y RL RT, kaiser", unclass(v$loadings), v$rotmat)
check("_rotate_mat X RL RT, promax horst ltolerance(1e-15)", promax_target(X, 3))
check("_rotate_mat X RL RT, promax(4) horst ltolerance(1e-15)", promax_target(X, 4))
check("_rotate_mat X RL RT, promax(0.5) horst ltolerance(1e-15)", promax_target(X, 1))
writeLines(out, "tests/scripts/stats/rotate_oracle.do")
