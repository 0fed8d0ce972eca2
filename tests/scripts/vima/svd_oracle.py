# Makes the reference figures of svd.do and cholesky.do with numpy (Debian's
# /usr/bin/python3, same reference LAPACK). Run once; the printed figures are
# pasted into the do-files.
import numpy as np

np.set_printoptions(precision=17)
A = np.array([[2., 1, 0], [1, 3, 1], [0, 1, 4], [1, 1, 1]])
print("pinv(A) =", repr(np.linalg.pinv(A)))
print("svd(A) =", repr(np.linalg.svd(A, compute_uv=False)))
B = np.array([[4., 1, 2], [1, 5, 1], [2, 1, 6]])
print("svd(B) =", repr(np.linalg.svd(B, compute_uv=False)))
print("chol(B) =", repr(np.linalg.cholesky(B)))
print("inv(B) =", repr(np.linalg.inv(B)))
