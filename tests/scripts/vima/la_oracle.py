# The eigenvalues that la_eigen.do compares with, from numpy on Debian's
# reference LAPACK (/usr/bin/python3). Run once; the figures are in the do-file.
import numpy as np

np.set_printoptions(precision=17)
A = np.array([[4., 1, 2, 0, 1], [1, 3, 0, 1, 2], [2, 0, 5, 1, 0], [0, 1, 1, 2, 1], [3, 2, 0, 1, 6]])
print(repr(np.sort(np.linalg.eigvals(A).real)))
H = np.array([[4., 1, 0], [1, 5, 1], [0, 1, 6]])
print(repr(np.sort(np.linalg.eigvals(H).real)))
B = np.array([[4., 1, 2], [1, 5, 1], [2, 1, 6]])
print(repr(np.linalg.eigvalsh(B)))
import scipy.linalg as sl
A = np.array([[4., 1, 0], [1, 5, 1], [0, 1, 6]])
B = np.array([[2., 1, 0], [0, 3, 1], [0, 0, 4]])
print(repr(sl.eigvals(A, B)))
