#!/usr/bin/python3
# An independent transcription of the random-variate generators (the
# combined uniform generator, normal strips/wedges/tail, gamma, beta, t,
# Poisson, binomial, hypergeometric, negative binomial and the alias table)
# from their written algorithms, in plain Python. Run with Debian's
# /usr/bin/python3 (scipy for the Poisson distribution function):
#   golden  prints the table that rand_golden.out holds after its loop;
#   long    prints the figures of rand_draws.do for cells of more than 500
#           draws (one generator call per cell).
import math
import sys

# Strip tables, j = 0..63: P_j, Y_j, Z_j and Q_j (j < 32).
STRIPS = [
    (0.0, 0.0, 0.125, 0.0),
    (0.844724120355528, -0.5550187851854823, 0.8050187851854823, 0.1479773064221132),
    (0.6217009867662424, 0.04457354995065688, 0.3304264500493431, 0.20106128615008875),
    (0.7558700540153123, -0.01202239649797088, 0.5120223964979709, 0.16537234057094657),
    (0.23696983029195817, 0.461179478921746, 0.163820521078254, 0.5274933093634494),
    (0.940229590553144, -1.3413358492406182, 2.091335849240618, 0.13294625191115456),
    (0.2973535154714907, 0.6971011522118727, 0.17789884778812726, 0.4203750535849461),
    (0.8430987520048363, 0.20332054972658353, 0.7966794502734165, 0.14826258454630348),
    (0.8451220303623262, 0.31791297340461777, 0.8070870265953822, 0.14790763405659793),
    (0.3039521097395871, 1.070414655731183, 0.17958534426881698, 0.4112489961234174),
    (0.243802995994592, 1.209699159957124, 0.16530084004287598, 0.5127090398953618),
    (0.7329442276829976, 1.0319329782109272, 0.4680670217890727, 0.17054503641450763),
    (0.8108672892551441, 0.9640884130634194, 0.6609115869365806, 0.15415592866598918),
    (0.5189824855487387, 1.4901342025090325, 0.2598657974909675, 0.2408559122526708),
    (0.8994195867729229, 0.6322132984004392, 1.2427867015995608, 0.13897851663259234),
    (1.0, 1.75, 0.0, 0.125),
    (0.8638554642110088, -0.6681418796986168, 0.9181418796986168, 0.144700132346986),
    (0.6675357641014177, -0.12598029051801846, 0.37598029051801846, 0.18725588458659564),
    (0.5078344293706786, -0.0039795700056085, 0.2539795700056085, 0.24614321670727052),
    (0.38035041327862074, 0.17327308420976112, 0.20172691579023888, 0.328644312286925),
    (0.2804528078970966, 0.20127963617690892, 0.17372036382309108, 0.4457077856958553),
    (0.20358690554930292, 0.34304627727622294, 0.15695372272377708, 0.6139884078631402),
    (0.14549700002545685, 0.35371613674413793, 0.1462838632558621, 0.8591242429612254),
    (0.10236992497157693, 0.6107444163498622, 0.13925558365013777, 1.2210617526066012),
    (0.0709095745910081, 0.6154598125419556, 0.1345401874580444, 1.7628084884301505),
    (0.04835612856318006, 0.8686483423559789, 0.1313516576440211, 2.5849877505532795),
    (0.03246476891679628, 0.9958057381434511, 0.12919426185654892, 3.850327729741788),
    (0.02145790197584607, 0.9972589449627188, 0.12774105503728114, 5.825359820391822),
    (0.01396292312073211, 1.1232299191064747, 0.1267700808935253, 8.952280186546352),
    (0.00894498435571467, 1.2488717850908233, 0.1261282149091768, 13.974311751606523),
    (0.00564153091787911, 1.3742908077050062, 0.1257091922949938, 22.157106257071217),
    (0.00350290620423377, 1.4995605975388635, 0.1254394024611365, 35.68465517258767),
    (0.03308978713846145, -0.00427777402419472, 0.1292777740241947, None),
    (0.08122704031419214, 0.11394897816458795, 0.13605102183541204, None),
    (0.12563894477810233, 0.2320384633973923, 0.1429615366026077, None),
    (0.16441968073624746, 0.35040336982788184, 0.14959663017211816, None),
    (0.19608174188665028, -0.03048844517271236, 0.15548844517271235, None),
    (0.21964769951767504, 0.08981593964323648, 0.16018406035676352, None),
    (0.2346911650610597, 0.46166724557025, 0.16333275442974998, None),
    (0.24132586958856805, 0.21023887926399704, 0.16476112073600296, None),
    (0.24014797730378223, 0.5854942853788073, 0.16450571462119265, None),
    (0.23214179792971024, 0.33720952688533307, 0.16279047311466693, None),
    (0.21856232105380347, -0.03496157258320082, 0.15996157258320082, None),
    (0.20080916790287295, 0.09359179938039061, 0.1564082006196094, None),
    (0.18030570717636984, 0.47250412306836, 0.15249587693164002, None),
    (0.1583945853553288, 0.7264743396075043, 0.14852566039249573, None),
    (0.13625735938806183, 0.23028096666451375, 0.14471903333548625, None),
    (0.11486195237551056, 0.6087790906339732, 0.14122090936602688, None),
    (0.0949378998640763, 0.36188793014178, 0.13811206985822, None),
    (0.07697629618504798, 0.8645755255435347, 0.13542447445646533, None),
    (0.06124927431258625, -0.0081556893428412, 0.1331556893428412, None),
    (0.04784284265806577, 0.11871915099713883, 0.13128084900286116, None),
    (0.03669686568443153, 0.49523814669842936, 0.12976185330157064, None),
    (0.02764669635317396, 0.7464459039413086, 0.1285540960586914, None),
    (0.02046217040231749, 0.24738879783607723, 0.12761120216392277, None),
    (0.01488107607342735, 0.9981117665451353, 0.12688823345486466, None),
    (0.01063558119959891, 0.6236562609037812, 0.1263437390962188, None),
    (0.00747126394305985, 0.374059062011048, 0.125940937988952, None),
    (0.00515926130296832, 0.8743517478348186, 0.1256482521651814, None),
    (0.00350259690992244, 1.1245606364729275, 0.12543936352707258, None),
    (0.00233800484803496, -0.00029293549060156, 0.12529293549060155, None),
    (0.00153458948921613, 0.12480788149080309, 0.12519211850919693, None),
    (0.00099052553332399, 0.4998760615441294, 0.1251239384558706, None),
    (0.0068239807681465, 0.7491411415705768, 0.12585885842942326, None),
]
# Wedge tables, j = 1..31: D_j for behaviour codes 1 and 3, for 2 and 4, and E_j.
WEDGES = [
    (0.5019582212126683, 0.501958221212668, 64.0),
    (0.758858131275454, 0.758858131275454, 32.0),
    (0.8498233885062395, 0.84982338850624, 21.333333333333332),
    (0.899367957070911, 0.899367957070911, 16.0),
    (0.9323954231664314, 0.932395423166431, 12.8),
    (0.9572076537396617, 0.957207653739662, 10.666666666666666),
    (0.9773631764448686, 0.977363176444869, 9.142857142857144),
    (0.9946417747580057, 0.994641774758006, 8.0),
    (0.9980728531202765, 0.998067306197711, 7.040476220653794),
    (0.9947291337849318, 0.994600138999605, 6.249207356775373),
    (0.9916712112620804, 0.991401699639362, 5.608903840848162),
    (0.9888252273936892, 0.988417728629846, 5.080183297941503),
    (0.9861409753623365, 0.985598626125566, 4.636265703027819),
    (0.9835831398433964, 0.98290833729031, 4.25830584399938),
    (0.9803206197020079, 0.980320511437088, 3.932657179300356),
    (0.9778162036338723, 0.977815529014286, 3.6491948474446505),
    (0.9753801886155229, 0.9753785055427, 3.400248491255745),
    (0.9730010652320481, 0.972997953927934, 3.1799009709399213),
    (0.9706698251704412, 0.970664872398931, 2.9835145215692385),
    (0.968379319873901, 0.968372110024533, 2.80740270826317),
    (0.9661238069050326, 0.966113916651759, 2.6485983944888467),
    (0.9638986229034114, 0.963885617854006, 2.5046864633947443),
    (0.9616999437525701, 0.961683376268292, 2.3736811467896466),
    (0.9595246059791432, 0.959504013714276, 2.2539346743831823),
    (0.9573699718891527, 0.957344876790894, 2.1440682946417553),
    (0.9552338264351352, 0.955203734047959, 2.042919526032115),
    (0.9531142974321434, 0.953078696409857, 1.9495013513803356),
    (0.9510097931790079, 0.950968154942649, 1.8629703152804964),
    (0.948918953209316, 0.948870731710702, 1.7826013378390437),
    (0.9468406090556795, 0.946785240620457, 1.7077676510481015),
    (0.9447737527274271, 0.944710655961409, 1.6379246821023652),
]

M32=0xffffffff
class RNG:
    def __init__(s, seed=123456789, code=4):
        s.set_seed(seed, code)
    def set_seed(s, n, code=4):
        s.lcg=abs(n)&M32; s.xsh=0x1f123bb5; s.mwc1=0x159a55e5; s.mwc2=0x00228657
        if abs(n)!=123456789:
            for _ in range(100): s.uniform()
        s.code=code
    def uint32(s):
        s.mwc2=((s.mwc2&0xffff)*63663+(s.mwc2>>16))&M32
        s.lcg=(s.lcg*69069+1234567)&M32
        x=s.xsh; x^=(x<<13)&M32; x^=x>>17; x^=(x<<5)&M32; s.xsh=x
        s.mwc1=((s.mwc1&0xffff)*65184+(s.mwc1>>16))&M32
        return (((s.mwc2<<16)&M32)+s.mwc1+s.xsh+s.lcg)&M32
    def uniform(s):
        return s.uint32()*2.0**-32
P=[s[0] for s in STRIPS]; Y=[s[1] for s in STRIPS]; Z=[s[2] for s in STRIPS]
Q=[s[3] for s in STRIPS[:32]]
D13=[None]+[w[0] for w in WEDGES]; D24=[None]+[w[1] for w in WEDGES]; E=[None]+[w[2] for w in WEDGES]
Lf=lambda j: 0.0 if j==0 else (j-1)/8
def gexp(z):
    if z>709: return 8.98846567431158e307
    if z<-709: return 0.0
    return math.exp(z)
MISS=8.98846567431158e307
def gln(x): return MISS if x<=0 else math.log(x)
def gsqrt(x): return MISS if x<0 else math.sqrt(x)
def normal_std(r):
    if r.code==1:
        A=r.uint32(); sign=A&1; j=(A>>1)&63
    else:
        sign=r.uint32()>>31; j=r.uint32()>>26
    U=r.uniform()
    if U>=P[j]: X=Y[j]+U*Z[j]
    elif j<32: X=Lf(j)+U*Q[j]
    elif j<63:
        jj=j-31; D=D13 if r.code in (1,3) else D24; X=None
        for _ in range(100):
            u1=r.uniform(); u2=r.uniform(); U=min(u1,u2); V=max(u1,u2)
            X=Lf(jj)+U/8
            if V<=D[jj]: break
            z=(Lf(jj+1)**2-X*X)/2; e=gexp(z)
            if V<=U+E[jj]*(e-1): break
        else: X=MISS
    else:
        for _ in range(100):
            U=r.uniform(); V=r.uniform()
            X=gsqrt(3.875**2-2*gln(V))
            if U*X<3.875: break
        else: X=MISS
    if sign: X=-X
    return X
def rnormal(r, n, mu=0.0, sigma=1.0):
    out=[]
    for _ in range(n):
        X=normal_std(r)
        if abs(sigma-1)>2**-42: X*=sigma
        if mu!=0: X+=mu
        out.append(X)
    return out
TOL=2**-42
MISS=8.98846567431158e307
def L(x,x3):
    if x<=0 or x3<=0: return MISS  # ln of nonpositive -> missing
    return x3*math.log(x/x3)+x3-x
def lnm(x): return MISS if x<=0 else math.log(x)
def gamma_draws(r,a,b,n):
    if a<0.0001 or a>1e8: return [MISS]*n
    if b<2**-1022 or b>=MISS: return [MISS]*n
    b1 = abs(b-1)<=TOL
    out=[]
    def fin(X):
        if not b1: X=X*b
        return X if math.isfinite(X) and X<MISS else MISS
    if abs(a-1)<TOL:
        for _ in range(n): out.append(fin(-lnm(r.uniform())))
        return out
    if a<1:
        t=0.07+0.75*math.sqrt(1-a); h=1+a*math.exp(-t)/t
        for _ in range(n):
            while True:
                U1=r.uniform(); V=h*U1; U2=r.uniform()
                if V<=1:
                    X=t*V**(1/a)
                    if U2<=(2-X)/(2+X) or U2<=math.exp(-X): break
                else:
                    X=-lnm(t*(h-V)/a); Y=X/t
                    if U2*(a+Y*(1-a))<1 or U2<=Y**(a-1): break
            out.append(fin(X))
        return out
    x3=a-1; d=math.sqrt(x3)
    ex=lambda T,X: lnm(T)<=L(X,x3)
    if a>2:
        x2=x3-d; x1=x2*(1-1/d); x4=x3+d; x5=x4*(1+1/d)
        l1=(x1-x3)/x1; l5=(x5-x3)/x5
        f1,f2,f4,f5=[math.exp(L(x,x3)) for x in (x1,x2,x4,x5)]
        p1=f1*(x2-x1); p2=p1+f2*(x3-x2); p3=p2+f4*(x4-x3); p4=p3+f5*(x5-x4)
        p5=p4+(1-f2)*(x3-x2); p6=p5+(1-f4)*(x4-x3); p7=p6+(f2-f1)*(x2-x1)/2; p8=p7+(f4-f5)*(x5-x4)/2
        p9=p8-f1/l1; p10=p9+f5/l5
        for _ in range(n):
            while True:
                W=r.uniform()*p10
                if W<=p1: X=x1+W/f1; break
                if W<=p2: X=x2+(W-p1)/f2; break
                if W<=p3: X=x3+(W-p2)/f4; break
                if W<=p4: X=x4+(W-p3)/f5; break
                if W<=p5:
                    U2=r.uniform(); X=x2+(x3-x2)*U2
                    if (W-p4)/(p5-p4)<=U2: break
                    if ex(f2+(W-p4)/(x3-x2),X): break
                    continue
                if W<=p6:
                    U2=r.uniform(); X=x3+(x4-x3)*U2
                    if U2<=(p6-W)/(p6-p5): break
                    if ex(f4+(W-p5)/(x4-x3),X): break
                    continue
                if W<=p7:
                    U2=r.uniform(); U3=r.uniform(); M=max(U2,U3); X=x1+(x2-x1)*M
                    T=f1+2*M*(W-p6)/(x2-x1)
                    if T<=M*f2 or ex(T,X): break
                    continue
                if W<=p8:
                    U2=r.uniform(); U3=r.uniform(); M=max(U2,U3); X=x5-(x5-x4)*M
                    T=f5+2*M*(W-p7)/(x5-x4)
                    if T<=M*f4 or ex(T,X): break
                    continue
                if W<=p9:
                    V=(p9-W)/(p9-p8); X=x1-lnm(V)/l1
                    if X<=0: continue
                    U2=r.uniform()
                    if l1*(x1-X)+1>U2*V or ex(U2*V*f1,X): break
                    continue
                V=(p10-W)/(p10-p9); X=x5-lnm(V)/l5
                U2=r.uniform()
                if l5*(x5-X)+1>U2*V or ex(U2*V*f5,X): break
            out.append(fin(X))
        return out
    x4=x3+d; x5=x4*(1+1/d); l5=1-x3/x5; f4=math.exp(L(x4,x3)); f5=math.exp(L(x5,x3))
    q1=(x4-x3)*f4; q2=q1+(x5-x4)*f5; q3=q2+x3; q4=q3+(x4-x3)*(1-f4); q5=q4+(x5-x4)*(f4-f5)/2; q6=q5+f5/l5
    for _ in range(n):
        while True:
            W=r.uniform()*q6
            if W<=q1: X=x3+W/f4; break
            if W<=q2: X=x4+(W-q1)/f5; break
            if W<=q3:
                U2=r.uniform(); X=x3*U2; T=(W-q2)/x3
                if U2>=T or ex(T,X): break
                continue
            if W<=q4:
                U2=r.uniform(); X=x3+(x4-x3)*U2
                if (W-q3)/(q4-q3)<=1-U2 or ex(f4+(W-q3)/(x4-x3),X): break
                continue
            if W<=q5:
                U2=r.uniform(); U3=r.uniform(); M=max(U2,U3); X=x5-(x5-x4)*M
                T=f5+2*M*(W-q4)/(x5-x4)
                if T<=M*f4 or ex(T,X): break
                continue
            V=(q6-W)/(q6-q5); X=x5-lnm(V)/l5; U2=r.uniform()
            if l5*(x5-X)+1>U2*V or ex(U2*V*f5,X): break
        out.append(fin(X))
    return out
def t_draws(r,df,n):
    if df<1 or df>=2**53: return [MISS]*n
    c=-(df+1)/4; e=4*(1+1/df)**((df+1)/4); q=16/e
    v=2 if df<=1 else 2*math.sqrt(2*df/(df+1))*((df-1)/(df+1))**((df-1)/4)
    out=[]
    for _ in range(n):
        while True:
            U1=r.uniform(); U2=r.uniform(); X=v*(U2-0.5)/U1
            if 5-X*X>=e*U1: break
            if df>=3 and X*X>=q/U1-3: continue
            if (1+X*X/df)**c>=U1: break
        out.append(X)
    return out
TOL=2**-42; MISS=8.98846567431158e307; TINY=2.0**-1022; LNT=math.log(TINY)
def lnm(x): return MISS if x<=0 or x>=MISS else math.log(x)
def pair(r):
    while True:
        t1=2*(r.uniform()-0.5); t2=2*(r.uniform()-0.5); w=t1*t1+t2*t2
        if w<1: break
    if w==0: return (0.0,0.0)
    f=math.sqrt(-2*math.log(w)/w); return (t1*f,t2*f)
swcache={}
def switch_point(p,q,t0):
    t=t0
    for i in range(20):
        om=1-t
        g=q*t+((p-1)*om-q*t)*om**(q-1)
        gp=q-(q+p-1)*om**(q-1)-((p-1)*om-q*t)*(q-1)*om**(q-1)/om
        tn=t-g/gp
        if tn<0 or tn>1: return t0
        if i==19: return tn
        if abs(g/gp)<=1e-6*t: return tn
        t=tn
    return t
def beta_draws(r,a,b,n):
    if not (a>=0.05) or not (b>=0.15) or a>1e5 or b>1e5: return [MISS]*n
    one=lambda s: abs(s-1)<TOL; two=lambda s: abs(s-2)<2*TOL
    U=r.uniform
    def power(p,comp):
        ip=1/p; u0=math.exp(p*LNT); o=[]
        for _ in range(n):
            u=U(); Y=u**ip if u>=u0 else TINY
            o.append(1-Y if comp else Y)
        return o
    if one(a) and one(b): return [U() for _ in range(n)]
    if one(a):
        if two(b): return [min(U(),U()) for _ in range(n)]
        return power(b,True)
    if one(b):
        if two(a): return [max(U(),U()) for _ in range(n)]
        return power(a,False)
    def switching(p,q,comp):
        key=(p,q)
        if key in swcache: t,rr=swcache[key]
        else:
            if q>=1:
                t=(1-p)/((1-p)+q)
                if n>10: t=switch_point(p,q,t)
                rr=q*t/(q*t+p*(1-t)**q)
            else:
                if n<=5: t=0.5
                else:
                    t=math.sqrt(p*(1-p))/(math.sqrt(q*(1-q))+math.sqrt(p*(1-p)))
                    if 1-t<0.00001: t=0.5
                rr=q*t/(q*t+p*(1-t))
            swcache[key]=(t,rr)
        o=[]
        for _ in range(n):
            while True:
                U1=U(); U2=U(); E=-lnm(U2)
                if U1<=rr:
                    X=t*(U1/rr)**(1/p)
                    if X>=MISS: continue
                    ok = ((1-q)*lnm(1-X)<=E) if q>=1 else ((1-q)*lnm((1-X)/(1-t))<=E)
                else:
                    X=1-(1-t)*((1-U1)/(1-rr))**(1/q)
                    if X>=MISS: continue
                    ok=(1-p)*lnm(X/t)<=E
                if ok: break
            o.append(1-X if comp else X)
        return o
    if a<1 and b<1:
        if a+b<=1:
            ia,ib=1/a,1/b; ua,ub=math.exp(a*LNT),math.exp(b*LNT); o=[]
            for _ in range(n):
                while True:
                    u1=U(); u2=U()
                    X=u1**ia if u1>=ua else TINY
                    Y=u2**ib if u2>=ub else TINY
                    if X+Y<=1: break
                o.append(X/(X+Y))
            return o
        return switching(a,b,False)
    if abs(a-b)<TOL*abs(a) and a>=1:
        A=a-1; B=2*a-1; C=math.sqrt(8*a-4); D=A*math.log(B/(2*A))-0.5
        o=[]; buf=[]
        def nxt():
            if not buf: buf.extend(pair(r))
            return buf.pop(0)
        for _ in range(n):
            while True:
                Z=nxt(); s2=Z*Z
                if s2>=B: continue
                E=-lnm(U())
                if E+s2/2-A*s2/(B-s2)+D>=0: break
                if 1-s2/B>0 and E+s2/2+A*math.log(1-s2/B)+D>=0: break
            o.append(Z/C+0.5)
        return o
    if a<1: return switching(a,b,False)
    if b<1: return switching(b,a,True)
    A=a-1; B=b-1; J=a+b-2; x3=A/J
    def R(x):
        if x<=0 or x>=1: return MISS
        return A*math.log(x/A)+B*math.log((1-x)/B)+J*math.log(J)
    sig=math.sqrt(A*B/(J-1))/J if J>1 else 0
    if a>2:
        x2=x3-sig; x1=x2-(1-x2)*x2/(A-J*x2); l1=A/x1-B/(1-x1); f1=math.exp(R(x1)); f2=math.exp(R(x2))
    else: x1=x2=0; f1=f2=l1=0
    if b>2:
        x4=x3+sig; f4=f5=l5=0; x5=1
        if 1-x4>=TOL:
            f4=math.exp(R(x4)); x5=x4-(1-x4)*x4/(A-J*x4)
            if 1-x5>=TOL: l5=B/(1-x5)-A/x5; f5=math.exp(R(x5))
    else: x4=x5=1; f4=f5=l5=0
    t=lambda f,v: v if f!=0 else 0
    p1=t(f2,f2*(x3-x2)); p2=p1+t(f4,f4*(x4-x3)); p3=p2+t(f1,f1*(x2-x1)); p4=p3+t(f5,f5*(x5-x4))
    p5=p4+t(f2,(1-f2)*(x3-x2)) if f2!=0 else p4+(1-f2)*(x3-x2)
    p6=p5+(1-f4)*(x4-x3); p7=p6+(f2-f1)*(x2-x1)/2; p8=p7+(f4-f5)*(x5-x4)/2
    p9=p8+t(f1,f1/l1 if l1 else 0); p10=p9+t(f5,f5/l5 if l5 else 0)
    def exact(T,X):
        lt=lnm(T)
        if lt> -2*J*(X-x3)**2: return False
        return R(X)>=lt
    o=[]
    for _ in range(n):
        while True:
            W=U()*p10
            if W<=p1: X=x2+W/f2; break
            if W<=p2: X=x3+(W-p1)/f4; break
            if W<=p3: X=x1+(W-p2)/f1; break
            if W<=p4: X=x4+(W-p3)/f5; break
            U2=U()
            if W<=p5:
                X=x2+(x3-x2)*U2
                if (W-p4)/(p5-p4)<=U2 or exact(f2+(W-p4)/(x3-x2),X): break
                continue
            if W<=p6:
                X=x3+(x4-x3)*U2
                if (p6-W)/(p6-p5)>=U2 or exact(f4+(W-p5)/(x4-x3),X): break
                continue
            if W<=p7:
                U3=U(); M=max(U2,U3); X=x1+(x2-x1)*M; T=f1+2*M*(W-p6)/(x2-x1)
                if T<=M*f2 or exact(T,X): break
                continue
            if W<=p8:
                U3=U(); M=max(U2,U3); X=x5-(x5-x4)*M; T=f5+2*M*(W-p7)/(x5-x4)
                if T<=M*f4 or exact(T,X): break
                continue
            if W<=p9:
                V=(p9-W)*l1/f1; X=x1+lnm(V)/l1
                if X<=0: continue
                if (lnm(V)+1)/V>=U2 or exact(V*U2*f1,X): break
                continue
            V=(p10-W)*l5/f5; X=x5-lnm(V)/l5
            if X>=1: continue
            if (lnm(V)+1)/V>=U2 or exact(V*U2*f5,X): break
        o.append(X)
    return o
TOL=2**-42; MISS=8.98846567431158e307
def lnm(x): return MISS if x<=0 or x>=MISS else math.log(x)
def lng(x): return math.lgamma(x)
T=[None,0.7357588823428847,0.5413411329464508,0.4480836153107755,0.3907336296263291,0.3509347395357014,0.32124628209596007,0.2980055593486758,0.27917306390119384,0.2635112800190454,0.2502200714422666,0.238756120456051,0.22873583101889305,0.21987962849682172,0.21197829586103106,0.20487173332906836,0.19843506324431165]
C=[1/12,1/360,1/1260,1/1680,1/1188,691/360360,1/156,3617/122400,43867/244188]
def stirl(x):
    if x<8: return MISS
    N=8 if x<=10 else 7 if x<15 else 6 if x<22 else 5 if x<35 else 4 if x<80 else 3 if x<300 else 2
    x2=x*x; v=C[N]
    for k in range(N-1,-1,-1): v=C[k]-v/x2
    return v/x
def gammaptail(a,x):
    from scipy.special import gammaincc
    return float(gammaincc(a,x))
pcache={}
def poisson_draws(r,mu,n):
    U=r.uniform
    if not (mu>=0.000001) or mu>1e11: return [MISS]*n
    out=[]
    if mu<=15:
        for _ in range(n):
            K=int(math.floor(mu+1)); Tk=T[K]; a=Tk*K/(K+mu); res=MISS
            for att in range(10):
                u=U()
                if u<=Tk: res=K-1 if u<a else K; break
                pl=a; ph=Tk-a; cum=Tk; store={K-1:a, K:Tk-a}; order=[K-1,K]; found=None
                for i in range(1,K):
                    pl=pl*(K-i)/mu; cum+=pl; store[K-1-i]=pl; order.append(K-1-i)
                    if u<=cum: found=K-1-i; break
                    ph=ph*mu/(K+i); cum+=ph; store[K+i]=ph; order.append(K+i)
                    if u<=cum: found=K+i; break
                if found is not None: res=found; break
                p0=store[0]; s=math.exp(-mu)/p0
                if u<=s*cum:
                    up=u/(s-1); Cc=cum/(s-1)
                    for v in order:
                        Cc+=store[v]
                        if up<=Cc: found=v; break
                    res=found; break
                p=s*store[2*K-1]; acc=s*cum
                for k in range(2*K,501):
                    p=p*mu/k; acc+=p
                    if u<=acc: found=k; break
                if found is not None: res=found; break
            out.append(float(res))
        return out
    if mu<=125:
        k0=math.floor(mu+0.5); h=0.5+(7/6)*math.sqrt(1/(2*math.pi*k0)); p0=math.exp(k0*math.log(mu)-mu-lng(k0+1))
        key=('m',mu)
        F=pcache.get(key,-1)
        def down(u):
            p=p0
            if u<p: return k0
            v=u
            for i in range(1,int(k0)+1):
                v-=p; p=p*(k0-i+1)/mu
                if v<p: return k0-i
            return 0
        def up(u):
            p=p0; v=1-u; k=k0+1
            while k<65536:
                p=p*mu/k
                if p==0: return MISS
                if v<p: return k
                v-=p; k+=1
            return MISS
        for _ in range(n):
            res=MISS
            for t in range(10):
                u=U()
                if u<=0.5: res=down(u)
                elif u>=h: res=up(u)
                else:
                    if F<0: F=gammaptail(k0+1,mu); pcache[key]=F
                    res=up(u) if u>F else down(u)
                if res<MISS: break
            out.append(float(res))
        return out
    M=math.floor(mu); p1=math.floor(2.195*math.sqrt(M)-2.2)+0.5; c=0.133+8.56/(6.83+mu)
    xm=M+0.5; xl=xm-p1; xr=xm+p1; al=(mu-xl)/mu; laml=al*(1+al/2); ar=(xr-mu)/xr; lamr=ar*(1+ar/2)
    p2=p1*(1+2*c); p3=p2+(0.109+8.25/(mu+10.86))/laml; p4=p3+c/lamr; dM=None
    def ratio(y):
        f=1.0
        if y>M:
            for i in range(int(M)+1,int(y)+1): f*=mu/i
        elif y<M:
            for i in range(int(y)+1,int(M)+1): f*=i/mu
        return f
    for _ in range(n):
        while True:
            u=U()*p4; V=U()
            if u<=p1: y=math.floor(xm-p1*V+u); break
            if u<=p2:
                x=xl+(u-p1)/c; V=V*c+1-abs(xm-x)/p1
                if V>1: continue
                y=math.floor(x)
            elif u<=p3:
                y=math.floor(xl+lnm(V)/laml)
                if y<0: continue
                V=V*(u-p2)*laml
            else:
                y=math.floor(xr-lnm(V)/lamr); V=V*(u-p3)*lamr
            if M<100 or y<=50:
                if V<=ratio(y): break
                continue
            uu=(mu-y)/y; t=(y-mu)+(y+0.5)*uu*(1+uu*(uu/3-0.5))+0.00084; lv=lnm(V)
            if lv>t: continue
            if uu>=0:
                if lv<t-0.25*uu**4*(y+0.5)-0.004: break
            else:
                if lv<t-0.25*uu**4*(y+0.5)/(uu+1)-0.004: break
            if dM is None: dM=stirl(M); z=math.log(M/mu)
            dy=stirl(y)
            if lv<=(y+0.5)*math.log(mu/y)+z*xm+(y-M)+dM-dy: break
        out.append(float(y))
    return out
def binomial_draws(r,n,p,cnt):
    U=r.uniform; N=math.floor(n) if n<MISS else n
    if not(p>=1e-8) or p>1-1e-8 or N>1e11 or N<1: return [MISS]*cnt
    rr=min(p,1-p); mirror=p>0.5; q=1-rr
    def fin(y): return float(N-y if mirror else y)
    out=[]
    if N<=2147483620 and N*rr<=15:
        g=rr/q; f0=q**N
        for _ in range(cnt):
            v=U(); f=f0; res=0
            for k in range(0,int(N)+1):
                v-=f
                if v<=0: res=k; break
                f=f*g*(N-k)/(k+1)
            out.append(fin(res))
        return out
    if N<=2147483620 and N*rr<=125:
        M=math.floor(rr*(N+1))
        if M==0: fM=q**N
        elif M==N: fM=rr**N
        else:
            A=(N+1)/(N-M+1); d=stirl
            fM=math.sqrt(A/(M+1))*1.0844375514192277*math.exp(d(N+1)-d(M+1)-d(N-M+1)+M*math.log(rr*(N-M+1)/((M+1)*q))+N*math.log(q*A))
        for _ in range(cnt):
            v=U()-fM
            if v<=0: out.append(fin(M)); continue
            pl=fM; ph=fM; i=1; res=None
            while M-i>=0:
                pl=pl*(M-i+1)*q/((N-M+i)*rr); v-=pl
                if v<=0: res=M-i; break
                ph=ph*(N-M-i+1)*rr/((M+i)*q); v-=ph
                if v<=0: res=M+i; break
                i+=1
            if res is None:
                k=2*M+1; pk=ph; res=M
                while k<=N:
                    pk=pk*(N+1-k)*rr/(k*q)
                    if pk==0: res=M; break
                    v-=pk
                    if v<=0: res=k; break
                    k+=1
            out.append(fin(res))
        return out
    fm=N*rr+rr; M=math.floor(fm); npq=N*rr*q; p1=math.floor(2.195*math.sqrt(npq)-4.6*q)+0.5
    xm=M+0.5; xl=xm-p1; xr=xm+p1; c=0.134+20.5/(15.3+M); al=(fm-xl)/(fm-xl*rr); laml=al*(1+al/2)
    ar=(xr-fm)/(xr*q); lamr=ar*(1+ar/2); p2=p1*(1+2*c); p3=p2+c/laml; p4=p3+c/lamr; s=rr/q; a=s*(N+1); dM=None
    d=stirl
    for _ in range(cnt):
        while True:
            u=U()*p4; V=U()
            if u<=p1: y=math.floor(xm-p1*V+u); break
            if u<=p2:
                x=xl+(u-p1)/c; V=V*c+1-abs(M-x+0.5)/p1
                if V>1: continue
                y=math.floor(x)
            elif u<=p3:
                y=math.floor(xl+lnm(V)/laml)
                if y<0: continue
                V=V*(u-p2)*laml
            else:
                y=math.floor(xr-lnm(V)/lamr)
                if y>N: continue
                V=V*(u-p3)*lamr
            k=abs(y-M)
            if k<=20 or k>=npq/2-1:
                f=1.0
                if y>M:
                    for i in range(int(M)+1,int(y)+1): f*=(a/i-s)
                elif y<M:
                    for i in range(int(y)+1,int(M)+1): f/=(a/i-s)
                if V<=f: break
                continue
            rho=(k/npq)*((k*(k/3+0.625)+1/6)/npq+0.5); t=-k*k/(2*npq); lv=lnm(V)
            if lv<t-rho: break
            if lv>t+rho: continue
            if dM is None: dM=d(M+1)+d(N-M+1)
            dy=d(y+1)+d(N-y+1)
            if lv<=xm*math.log((M+1)/(y+1))+(N-M+0.5)*math.log((N-M+1)/(N-y+1))+(y-M)*math.log((N-y+1)*rr/((y+1)*q))+dM-dy: break
        out.append(fin(y))
    return out
def hyper_draws(r,N,K,n,cnt):
    U=r.uniform; N=math.floor(N); K=math.floor(K); n=math.floor(n)
    if N>1e6 or N<1 or K<1 or K>=N or n<1 or n>=N: return [MISS]*cnt
    Kp=min(K,N-K); np_=min(n,N-n); kr=Kp!=K; nr=np_!=n
    def back(x):
        if kr and nr: return x+K+n-N
        if kr: return n-x
        if nr: return K-x
        return x
    M=math.floor((np_+1)*(Kp+1)/(N+2))
    if np_>N-Kp: M=M-(np_-(N-Kp))
    out=[]
    if M<=10:
        if np_>=N-Kp:
            x0=np_+Kp-N; f0=math.exp(lng(Kp+1)+lng(np_+1)-lng(x0+1)-lng(N+1))
        else:
            x0=0; f0=math.exp(lng(N-np_+1)+lng(N-Kp+1)-lng(N+1)-lng(N-Kp-np_+1))
        for _ in range(cnt):
            u=U(); x=x0; f=f0
            while u>f and x<min(Kp,np_):
                u-=f; f=f*(Kp-x)*(np_-x)/((x+1)*(N-Kp-np_+x+1)); x+=1
            out.append(float(back(x)))
        return out
    L=N-Kp; M=math.floor((np_+1)*(Kp+1)/(N+2))
    A=lng(M+1)+lng(Kp-M+1)+lng(np_-M+1)+lng(L-np_+M+1)
    sig=math.sqrt(np_*Kp*L*(N-np_)/(N*N*(N-1))); D=math.floor(1.5*sig)+0.5; xl=M-D+0.5; xr=M+D+0.5
    kl=math.exp(A-lng(xl+1)-lng(Kp-xl+1)-lng(np_-xl+1)-lng(L-np_+xl+1))
    kr_=math.exp(A-lng(xr)-lng(Kp-xr+2)-lng(np_-xr+2)-lng(L-np_+xr))
    lamdl=-math.log(xl*(L-np_+xl)/((Kp-xl+1)*(np_-xl+1))); lamdr=-math.log((Kp-xr+1)*(np_-xr+1)/(xr*(L-np_+xr)))
    p1=2*D; p2=p1+kl/lamdl; p3=p2+kr_/lamdr; lo=max(0,np_-L); hi=min(Kp,np_)
    def ratio(y):
        # probability of y over that of M by a product
        f=1.0
        if y>M:
            for i in range(int(M)+1,int(y)+1): f*=(Kp-i+1)*(np_-i+1)/(i*(L-np_+i))
        elif y<M:
            for i in range(int(y)+1,int(M)+1): f/=(Kp-i+1)*(np_-i+1)/(i*(L-np_+i))
        return f
    for _ in range(cnt):
        while True:
            u=U()*p3; V=U()
            if u<=p1: y=math.floor(xl+u)
            elif u<=p2:
                y=math.floor(xl+lnm(V)/lamdl)
                if y<lo: continue
                V=V*(u-p1)*lamdl
            else:
                y=math.floor(xr-lnm(V)/lamdr)
                if y>hi: continue
                V=V*(u-p2)*lamdr
            if M<100 or y<=50:
                f=ratio(y)
                if V<=f: break
                continue
            y1=y+1; ym=y-M; yn=Kp-y+1; yk=np_-y+1; nk=L-np_+y1
            rr=-ym/y1; s=ym/yn; t=ym/yk; e=-ym/nk; g=yn*yk/(y1*nk)-1; dg=1 if g>=0 else 1+g
            gu=g*(1+g*(g/3-0.5)); gl=gu-g**4/(4*dg); xm=M+0.5; xn=Kp-M+0.5; xk=np_-M+0.5; nm=L-np_+xm
            ub=y*gu-M*gl+0.0034+xm*rr*(1+rr*(rr/3-0.5))+xn*s*(1+s*(s/3-0.5))+xk*t*(1+t*(t/3-0.5))+nm*e*(1+e*(e/3-0.5))
            alv=lnm(V)
            if alv>ub: continue
            def dd(x,ratio_): 
                v=x*ratio_**4
                return v/(1+ratio_) if ratio_<0 else v
            if alv<ub-0.25*(dd(xm,rr)+dd(xn,s)+dd(xk,t)+dd(nm,e))+(y+M)*(gl-gu)-0.0078: break
            if alv<=A-lng(y1)-lng(yn)-lng(yk)-lng(nk): break
        out.append(float(back(y)))
    return out
def nbin_draws(r,n,p,cnt):
    U=r.uniform
    if not(p>=0.0001) or p>1-0.0001 or not(n>=0.1) or n>100000: return [MISS]*cnt
    odds=(1-p)/p; lp=math.log(p)
    if abs(n-1)<TOL:
        l1=math.log(1-p); return [float(int(math.floor(lnm(U())/l1))) for _ in range(cnt)]
    if n*odds>100 or n*lp<=math.log(0.0001):
        g=gamma_draws(r,n,odds,cnt); out=[]
        thr=-math.log(1-1/2147483620)
        for x in g:
            if x>=0.000001: out.append(poisson_draws(r,x,1)[0])
            elif x<=thr: out.append(0.0)
            else:
                t=math.exp(-x); prod=U(); k=0
                while prod>t: prod*=U(); k+=1
                out.append(float(k))
        return out
    out=[]; pn=p**n
    for _ in range(cnt):
        u=U(); k=0; f=pn
        while u>f: u-=f; f=f*(1-p)*(1+(n-1)/(k+1)); k+=1
        out.append(float(k))
    return out
MISS=8.98846567431158e307
def fx(x):
    if x>=MISS: return "."
    if x==0: return "+0.0000000000000X-3ff"
    h=float.hex(abs(x)); m,e=h[2:].split('p'); e=int(e)
    m=m if '.' in m else m+'.'; m=m.ljust(15,'0')
    return ("-" if x<0 else "+")+m+"X"+("-" if e<0 else "+")+"%03x"%abs(e)
out=[]
def golden(what, xs):
    out.append(what); line=""
    for i,x in enumerate(xs,1):
        line+=" %21s"%fx(x)
        if i%3==0 or i==len(xs): out.append(line); line=""
def alias(r,p,n):
    # The alias method of the sampler (simple case); k=3
    k=len(p); e=sum(p)/k; thr=[0.0]*k; al=list(range(k)); d=[x-e for x in p]
    T=2**-42; de=[j for j in range(k) if d[j]<-T]; su=[j for j in range(k) if d[j]>T]
    di=0; si=0; cur=de[0] if de else None
    while cur is not None:
        i=cur; l=su[si]; d[l]+=d[i]; thr[i]=1+d[i]/e; al[i]=l; d[i]=0; di+=1
        cur=de[di] if di<len(de) else None
        if d[l]<=T:
            si+=1
            if d[l]< -T: cur=l; di-=1
    res=[]
    for _ in range(n):
        i=int(r.uniform()*k)
        if r.uniform()>=thr[i]: i=al[i]
        res.append(float(i+1))
    return res

def golden_table():
    for code in (1,2,3,4):
        swcache.clear(); pcache.clear()
        r=RNG(20261218, code)
        golden("normal(0,1)", rnormal(r,20,0,1)); golden("normal(3,2)", rnormal(r,20,3,2))
        for a,b,nm in [(1,1,"1,1"),(0.4,2,"0.4,2"),(1.5,1,"1.5,1"),(2.5,1,"2.5,1"),(30,0.5,"30,0.5")]: golden("gamma(%s)"%nm, gamma_draws(r,a,b,20))
        for a,b,nm in [(1,1,"1,1"),(0.5,0.5,"0.5,0.5"),(0.3,4,"0.3,4"),(3,3,"3,3"),(2,5,"2,5")]: golden("beta(%s)"%nm, beta_draws(r,a,b,20))
        for df,nm in [(1,"1"),(4.5,"4.5"),(40,"40")]: golden("t(%s)"%nm, t_draws(r,df,20))
        for mu,nm in [(0.7,"0.7"),(12,"12"),(60,"60"),(5000,"5000")]: golden("poisson(%s)"%nm, poisson_draws(r,mu,20))
        for n,p,nm in [(10,.3,"10,0.3"),(200,.45,"200,0.45"),(5000,.8,"5000,0.8")]: golden("binomial(%s)"%nm, binomial_draws(r,n,p,20))
        for n,p,nm in [(3,.5,"3,0.5"),(40,.1,"40,0.1")]: golden("nbinomial(%s)"%nm, nbin_draws(r,n,p,20))
        golden("hypergeometric(20,15,5)", hyper_draws(r,20,15,5,20)); golden("hypergeometric(5000,2000,1500)", hyper_draws(r,5000,2000,1500,20))
        golden("discrete(.2,.5,.3)", alias(r,[.2,.5,.3],20))
        s=rnormal(r,100000,0,1); golden("normal(0,1), sum of 100,000", [sum(s)])
        s=poisson_draws(r,60,100000); golden("poisson(60), sum of 100,000", [sum(s)])
        s=poisson_draws(r,60,100000); golden("poisson(60), last of 100,000", [s[-1]])


def long_calls():
    r = RNG(5)
    s = beta_draws(r, 3, 3, 1200)
    print("beta(3,3) x 1200:", repr(sum(s)), fx(s[500]), fx(s[1000]), fx(s[1199]))
    s = nbin_draws(r, 50, .1, 1200)
    print("nbinomial(50,0.1) x 1200:", repr(sum(s)), fx(s[0]), fx(s[1199]))


if __name__ == "__main__":
    if sys.argv[1:] == ["long"]:
        long_calls()
    else:
        golden_table()
        print("\n".join(out))
