# Independent check of the standardized survey estimators of svy_kernel.do
# (run once with /usr/bin/python3; the figures are in the do-file): the
# scores are the numerical derivatives of the point estimator with respect
# to each sampling weight, and the variance is the one-stage between-unit
# spread of the weighted unit score totals. Direct standardization over x
# with weights 0.2, 0.5, 0.3; poststrata 1 (strata 1-2, size 30) and 2
# (stratum 3, size 25).
import numpy as np
st=np.array([1,1,1,1,1,2,2,2,2,3,3,3,3,3]); psu=np.array([1,1,2,2,3,4,4,5,5,6,6,7,8,8])
w=np.array([2,3,1.5,2,4,1,2.5,3,1,2,2,1.5,3,2.5]); y=np.array([3.1,4.2,1.7,5.5,2.0,6.3,1.1,2.8,3.9,4.4,0.6,2.2,5.1,3.3])
x=np.array([1,2,3,1,2,3,1,2,3,1,2,3,1,2.]); a={1:.2,2:.5,3:.3}
ps=1+(st==3); M={1:30.,2:25.}
def est_mean(w):
    Wp={p:w[ps==p].sum() for p in (1,2)}
    aw=np.array([w[i]*M[ps[i]]/Wp[ps[i]] for i in range(14)])
    return sum(a[s]*(aw[x==s]*y[x==s]).sum()/aw[x==s].sum() for s in (1,2,3))
def est_ratio(w):
    return sum(a[s]*(w[x==s]*y[x==s]).sum()/(w[x==s]*x[x==s]).sum() for s in (1,2,3))
def V(f):
    h=1e-6; z=np.array([(f(w+h*np.eye(14)[i])-f(w-h*np.eye(14)[i]))/(2*h) for i in range(14)])
    v=0
    for s in (1,2,3):
        units=sorted(set(psu[st==s])); u=np.array([(w*z)[psu==j].sum() for j in units]); n=len(u)
        v+=n/(n-1)*((u-u.mean())**2).sum()
    return f(w), v
print("post_std_mean %.17g %.17g"%V(est_mean)); print("std_ratio %.17g %.17g"%V(est_ratio))
