* _kalman1 against a NumPy filter; written by kalman_oracle_table.py.
clear
set obs 20
gen long t = _n + 10
char _dta[_TStvar] t
sort t
gen double x = cos(_n/2)
gen double y = 1.5 + sin(_n) + 0.3*_n - 0.2*mod(_n, 4)
gen double yhat = .
gen double f = .
gen double ll = .
matrix F = (0.5, 0.3 \ 1, 0)
matrix Q = (1, 0 \ 0, 0)
matrix H = (1 \ 0)
matrix R = (0.2)
matrix b = (0.8, -0.4, 1.5)
matrix colnames b = x L.x _cons
matrix U = (0)
* plain
matrix Xi = (0.25 \ -0.5)
matrix P = (2, 0.5 \ 0.5, 1)
quietly replace yhat = .
quietly replace f = .
quietly replace ll = .
_kalman1 yhat f ll : y F U Q b H Xi U R P
assert yhat[1] == .
assert reldif(f[1], 1.9399999999999999) < 1e-12
assert reldif(ll[1], 0) < 1e-12
assert reldif(yhat[2], 1.6437088199383627) < 1e-12
assert reldif(f[2], 2.1600000000000001) < 1e-12
assert reldif(ll[2], -1.5198170324209024) < 1e-12
assert reldif(yhat[3], 1.9652530435980176) < 1e-12
assert reldif(f[3], 1.3742109953703703) < 1e-12
assert reldif(ll[3], -1.0780903102917918) < 1e-12
assert reldif(yhat[4], 1.7218181799182719) < 1e-12
assert reldif(f[4], 1.2634768792833395) < 1e-12
assert reldif(ll[4], -1.0552666287284134) < 1e-12
assert reldif(yhat[5], 1.5962534952257408) < 1e-12
assert reldif(f[5], 1.2611930960392879) < 1e-12
assert reldif(ll[5], -1.058730010453508) < 1e-12
assert reldif(yhat[6], 1.6527806142017623) < 1e-12
assert reldif(f[6], 1.2608726279343496) < 1e-12
assert reldif(ll[6], -1.4062675903284698) < 1e-12
assert reldif(yhat[7], 2.1194926312012026) < 1e-12
assert reldif(f[7], 1.2608616680947662) < 1e-12
assert reldif(ll[7], -1.972245822986924) < 1e-12
assert reldif(yhat[8], 2.9487049813012538) < 1e-12
assert reldif(f[8], 1.2608605774777071) < 1e-12
assert reldif(ll[8], -2.5283137876745196) < 1e-12
assert reldif(yhat[9], 3.92842493378431) < 1e-12
assert reldif(f[9], 1.2608605298065167) < 1e-12
assert reldif(ll[9], -1.127613446017627) < 1e-12
assert reldif(yhat[10], 4.1616598229303188) < 1e-12
assert reldif(f[10], 1.2608605259110084) < 1e-12
assert reldif(ll[10], -1.180311558127402) < 1e-12
assert reldif(yhat[11], 3.6839144219359952) < 1e-12
assert reldif(f[11], 1.2608605257142629) < 1e-12
assert reldif(ll[11], -1.1276944361082251) < 1e-12
assert reldif(yhat[12], 3.1883867970859683) < 1e-12
assert reldif(f[12], 1.2608605256999177) < 1e-12
assert reldif(ll[12], -1.7846156664454003) < 1e-12
assert reldif(yhat[13], 3.5034171673967074) < 1e-12
assert reldif(f[13], 1.2608605256991288) < 1e-12
assert reldif(ll[13], -2.8116500496340997) < 1e-12
assert reldif(yhat[14], 4.1587748935847788) < 1e-12
assert reldif(f[14], 1.260860525699075) < 1e-12
assert reldif(ll[14], -2.8370611222582287) < 1e-12
assert reldif(yhat[15], 4.6567005690629317) < 1e-12
assert reldif(f[15], 1.2608605256990719) < 1e-12
assert reldif(ll[15], -1.8049786233205958) < 1e-12
assert reldif(yhat[16], 4.7229713851922099) < 1e-12
assert reldif(f[16], 1.2608605256990717) < 1e-12
assert reldif(ll[16], -1.6938475972744003) < 1e-12
assert reldif(yhat[17], 4.6910669599482535) < 1e-12
assert reldif(f[17], 1.2608605256990717) < 1e-12
assert reldif(ll[17], -1.2564341736449673) < 1e-12
assert reldif(yhat[18], 4.5181317957651501) < 1e-12
assert reldif(f[18], 1.2608605256990717) < 1e-12
assert reldif(ll[18], -1.6356428633349607) < 1e-12
assert reldif(yhat[19], 4.6365515123986984) < 1e-12
assert reldif(f[19], 1.2608605256990717) < 1e-12
assert reldif(ll[19], -2.8059061522248228) < 1e-12
assert reldif(yhat[20], 5.3085643458851912) < 1e-12
assert reldif(f[20], 1.2608605256990717) < 1e-12
assert reldif(ll[20], -4.8565038171671313) < 1e-12
assert reldif(Xi[1,1], 6.6929110411198707) < 1e-12
assert reldif(P[1,1], 0.16827563462832462) < 1e-12
assert reldif(P[1,2], 0.014012920820289612) < 1e-12
assert reldif(Xi[2,1], 5.5654504660972579) < 1e-12
assert reldif(P[2,1], 0.014012920820289626) < 1e-12
assert reldif(P[2,2], 0.16208600884337432) < 1e-12
* p0
matrix Xi = (0.25 \ -0.5)
matrix P = (2, 0.5 \ 0.5, 1)
quietly replace yhat = .
quietly replace f = .
quietly replace ll = .
_kalman1 yhat f ll : y F U Q b H Xi U R P, p0
assert yhat[1] == .
assert reldif(f[1], 2.2000000000000002) < 1e-12
assert reldif(ll[1], 0) < 1e-12
assert reldif(yhat[2], 1.5562088199383628) < 1e-12
assert reldif(f[2], 1.9399999999999999) < 1e-12
assert reldif(ll[2], -1.5361061315865885) < 1e-12
assert reldif(yhat[3], 2.0625062912385004) < 1e-12
assert reldif(f[3], 1.3990592783505154) < 1e-12
assert reldif(ll[3], -1.0921044727297409) < 1e-12
assert reldif(yhat[4], 1.7203860317390913) < 1e-12
assert reldif(f[4], 1.2633591791244116) < 1e-12
assert reldif(ll[4], -1.0554736236302542) < 1e-12
assert reldif(yhat[5], 1.6003322483560678) < 1e-12
assert reldif(f[5], 1.2612459612819318) < 1e-12
assert reldif(ll[5], -1.0579648350771518) < 1e-12
assert reldif(yhat[6], 1.6529502283714117) < 1e-12
assert reldif(f[6], 1.2608728276628403) < 1e-12
assert reldif(ll[6], -1.4061374319294604) < 1e-12
assert reldif(yhat[7], 2.1196972513761692) < 1e-12
assert reldif(f[7], 1.2608618191036081) < 1e-12
assert reldif(ll[7], -1.9719962735137915) < 1e-12
assert reldif(yhat[8], 2.9487250141345518) < 1e-12
assert reldif(f[8], 1.2608605799679793) < 1e-12
assert reldif(ll[8], -2.5282829523408239) < 1e-12
assert reldif(yhat[9], 3.9284358492751448) < 1e-12
assert reldif(f[9], 1.2608605302783331) < 1e-12
assert reldif(ll[9], -1.1276092587973177) < 1e-12
assert reldif(yhat[10], 4.1616614127189431) < 1e-12
assert reldif(f[10], 1.2608605259248331) < 1e-12
assert reldif(ll[10], -1.1803123218207714) < 1e-12
assert reldif(yhat[11], 3.6839150340440439) < 1e-12
assert reldif(f[11], 1.2608605257158441) < 1e-12
assert reldif(ll[11], -1.127694671029331) < 1e-12
assert reldif(yhat[12], 3.1883869084187979) < 1e-12
assert reldif(f[12], 1.2608605256999812) < 1e-12
assert reldif(ll[12], -1.7846155450305949) < 1e-12
assert reldif(yhat[13], 3.5034172030145694) < 1e-12
assert reldif(f[13], 1.2608605256991345) < 1e-12
assert reldif(ll[13], -2.8116499898383411) < 1e-12
assert reldif(yhat[14], 4.1587749009589485) < 1e-12
assert reldif(f[14], 1.2608605256990753) < 1e-12
assert reldif(ll[14], -2.8370611097901608) < 1e-12
assert reldif(yhat[15], 4.6567005711877156) < 1e-12
assert reldif(f[15], 1.2608605256990719) < 1e-12
assert reldif(ll[15], -1.8049786209721428) < 1e-12
assert reldif(yhat[16], 4.7229713856669786) < 1e-12
assert reldif(f[16], 1.2608605256990717) < 1e-12
assert reldif(ll[16], -1.6938475967889888) < 1e-12
assert reldif(yhat[17], 4.6910669600770394) < 1e-12
assert reldif(f[17], 1.2608605256990717) < 1e-12
assert reldif(ll[17], -1.2564341735686131) < 1e-12
assert reldif(yhat[18], 4.5181317957952496) < 1e-12
assert reldif(f[18], 1.2608605256990717) < 1e-12
assert reldif(ll[18], -1.6356428633055768) < 1e-12
assert reldif(yhat[19], 4.6365515124065819) < 1e-12
assert reldif(f[19], 1.2608605256990717) < 1e-12
assert reldif(ll[19], -2.8059061522116089) < 1e-12
assert reldif(yhat[20], 5.308564345887083) < 1e-12
assert reldif(f[20], 1.2608605256990717) < 1e-12
assert reldif(ll[20], -4.8565038171624728) < 1e-12
assert reldif(Xi[1,1], 6.6929110411201709) < 1e-12
assert reldif(P[1,1], 0.16827563462832462) < 1e-12
assert reldif(P[1,2], 0.014012920820289612) < 1e-12
assert reldif(Xi[2,1], 5.5654504660983761) < 1e-12
assert reldif(P[2,1], 0.014012920820289626) < 1e-12
assert reldif(P[2,2], 0.16208600884337432) < 1e-12
* prime
matrix Xi = (0.25 \ -0.5)
matrix P = (2, 0.5 \ 0.5, 1)
quietly replace yhat = .
quietly replace f = .
quietly replace ll = .
_kalman1 yhat f ll : y F U Q b H Xi U R P, primeiter(2)
assert yhat[1] == .
assert reldif(f[1], 2.2111000000000001) < 1e-12
assert reldif(ll[1], 0) < 1e-12
assert reldif(yhat[2], 1.6118338199383626) < 1e-12
assert reldif(f[2], 2.2825250000000001) < 1e-12
assert reldif(ll[2], -1.5495255142166999) < 1e-12
assert reldif(yhat[3], 2.0026449581431347) < 1e-12
assert reldif(f[3], 1.385384634812324) < 1e-12
assert reldif(ll[3], -1.0832936030058118) < 1e-12
assert reldif(yhat[4], 1.7240518305607737) < 1e-12
assert reldif(f[4], 1.2636910858424784) < 1e-12
assert reldif(ll[4], -1.0549587753836041) < 1e-12
assert reldif(yhat[5], 1.5980074865070537) < 1e-12
assert reldif(f[5], 1.2612231274651733) < 1e-12
assert reldif(ll[5], -1.0584020942171908) < 1e-12
assert reldif(yhat[6], 1.6529917068460169) < 1e-12
assert reldif(f[6], 1.2608736747696476) < 1e-12
assert reldif(ll[6], -1.4061056871887254) < 1e-12
assert reldif(yhat[7], 2.1195889107060122) < 1e-12
assert reldif(f[7], 1.2608617713167105) < 1e-12
assert reldif(ll[7], -1.9721283876925835) < 1e-12
assert reldif(yhat[8], 2.948720703517679) < 1e-12
assert reldif(f[8], 1.2608605820458645) < 1e-12
assert reldif(ll[8], -2.5282895853274496) < 1e-12
assert reldif(yhat[9], 3.9284304398614891) < 1e-12
assert reldif(f[9], 1.2608605301770526) < 1e-12
assert reldif(ll[9], -1.127611333898235) < 1e-12
assert reldif(yhat[10], 4.1616608924206844) < 1e-12
assert reldif(f[10], 1.2608605259298602) < 1e-12
assert reldif(ll[10], -1.1803120718853992) < 1e-12
assert reldif(yhat[11], 3.683914746297754) < 1e-12
assert reldif(f[11], 1.2608605257156309) < 1e-12
assert reldif(ll[11], -1.1276945605952422) < 1e-12
assert reldif(yhat[12], 3.188386866886312) < 1e-12
assert reldif(f[12], 1.2608605256999934) < 1e-12
assert reldif(ll[12], -1.7846155903241332) < 1e-12
assert reldif(yhat[13], 3.5034171869007293) < 1e-12
assert reldif(f[13], 1.2608605256991339) < 1e-12
assert reldif(ll[13], -2.8116500168904763) < 1e-12
assert reldif(yhat[14], 4.1587748980432604) < 1e-12
assert reldif(f[14], 1.2608605256990753) < 1e-12
assert reldif(ll[14], -2.8370611147199361) < 1e-12
assert reldif(yhat[15], 4.6567005702509539) < 1e-12
assert reldif(f[15], 1.2608605256990719) < 1e-12
assert reldif(ll[15], -1.8049786220075144) < 1e-12
assert reldif(yhat[16], 4.7229713854736257) < 1e-12
assert reldif(f[16], 1.2608605256990717) < 1e-12
assert reldif(ll[16], -1.693847596986676) < 1e-12
assert reldif(yhat[17], 4.6910669600211916) < 1e-12
assert reldif(f[17], 1.2608605256990717) < 1e-12
assert reldif(ll[17], -1.2564341736017239) < 1e-12
assert reldif(yhat[18], 4.5181317957827929) < 1e-12
assert reldif(f[18], 1.2608605256990717) < 1e-12
assert reldif(ll[18], -1.6356428633177373) < 1e-12
assert reldif(yhat[19], 4.636551512403198) < 1e-12
assert reldif(f[19], 1.2608605256990717) < 1e-12
assert reldif(ll[19], -2.8059061522172812) < 1e-12
assert reldif(yhat[20], 5.3085643458862926) < 1e-12
assert reldif(f[20], 1.2608605256990717) < 1e-12
assert reldif(ll[20], -4.8565038171644188) < 1e-12
assert reldif(Xi[1,1], 6.6929110411200448) < 1e-12
assert reldif(P[1,1], 0.16827563462832462) < 1e-12
assert reldif(P[1,2], 0.014012920820289612) < 1e-12
assert reldif(Xi[2,1], 5.5654504660978938) < 1e-12
assert reldif(P[2,1], 0.014012920820289626) < 1e-12
assert reldif(P[2,2], 0.16208600884337432) < 1e-12
* stateonly
matrix Xi = (0.25 \ -0.5)
matrix P = (2, 0.5 \ 0.5, 1)
quietly replace yhat = .
quietly replace f = .
quietly replace ll = .
_kalman1 yhat f ll : y F U Q b H Xi U R P, stateonly
assert yhat[1] == .
assert reldif(f[1], 1.9399999999999999) < 1e-12
assert reldif(ll[1], 0) < 1e-12
assert reldif(yhat[2], 1.6437088199383627) < 1e-12
assert reldif(f[2], 2.1600000000000001) < 1e-12
assert reldif(ll[2], -1.5198170324209024) < 1e-12
assert reldif(yhat[3], 1.3642188389869063) < 1e-12
assert reldif(f[3], 2.2111000000000001) < 1e-12
assert reldif(ll[3], -1.3909436400916591) < 1e-12
assert reldif(yhat[4], 1.1694126500952049) < 1e-12
assert reldif(f[4], 2.2825250000000001) < 1e-12
assert reldif(ll[4], -1.462737714332544) < 1e-12
assert reldif(yhat[5], 1.04798134218131) < 1e-12
assert reldif(f[5], 2.3243002500000003) < 1e-12
assert reldif(ll[5], -1.4759573076882275) < 1e-12
assert reldif(yhat[6], 1.0488696989384172) < 1e-12
assert reldif(f[6], 2.3576820625000003) < 1e-12
assert reldif(ll[6], -1.8716585354345678) < 1e-12
assert reldif(yhat[7], 1.1637660238075409) < 1e-12
assert reldif(f[7], 2.3810065006250003) < 1e-12
assert reldif(ll[7], -2.658061766231417) < 1e-12
assert reldif(yhat[8], 1.366256840725429) < 1e-12
assert reldif(f[8], 2.3982150089062504) < 1e-12
assert reldif(ll[8], -3.9441096294086657) < 1e-12
assert reldif(yhat[9], 1.6051956525508209) < 1e-12
assert reldif(f[9], 2.4106269118140626) < 1e-12
assert reldif(ll[9], -2.9930659402499531) < 1e-12
assert reldif(yhat[10], 1.8218122087678932) < 1e-12
assert reldif(f[10], 2.4196631024503907) < 1e-12
assert reldif(ll[10], -1.9821892196310946) < 1e-12
assert reldif(yhat[11], 1.9624654686852174) < 1e-12
assert reldif(f[11], 2.4262163415565663) < 1e-12
assert reldif(ll[11], -1.677723201246192) < 1e-12
assert reldif(yhat[12], 1.9923348235100389) < 1e-12
assert reldif(f[12], 2.4309764731414463) < 1e-12
assert reldif(ll[12], -2.7227270365487861) < 1e-12
assert reldif(yhat[13], 1.9037335949066476) < 1e-12
assert reldif(f[13], 2.4344318528184683) < 1e-12
assert reldif(ll[13], -4.2005716091620702) < 1e-12
assert reldif(yhat[14], 1.7180525088474969) < 1e-12
assert reldif(f[14], 2.4369407958964686) < 1e-12
assert reldif(ll[14], -5.6541678404990812) < 1e-12
assert reldif(yhat[15], 1.4804897130580426) < 1e-12
assert reldif(f[15], 2.438762328683286) < 1e-12
assert reldif(ll[15], -5.6461701517608986) < 1e-12
assert reldif(yhat[16], 1.2489867527819893) < 1e-12
assert reldif(f[16], 2.4400848520726259) < 1e-12
assert reldif(ll[16], -6.0138129894653689) < 1e-12
assert reldif(yhat[17], 1.080033653015235) < 1e-12
assert reldif(f[17], 2.4410450513834818) < 1e-12
assert reldif(ll[17], -5.2563380268212203) < 1e-12
assert reldif(yhat[18], 1.0148344044748794) < 1e-12
assert reldif(f[18], 2.4417421959784495) < 1e-12
assert reldif(ll[18], -5.9547315721704335) < 1e-12
assert reldif(yhat[19], 1.0692142547430081) < 1e-12
assert reldif(f[19], 2.4422483502604608) < 1e-12
assert reldif(ll[19], -7.9720012836562084) < 1e-12
assert reldif(yhat[20], 1.229741732563117) < 1e-12
assert reldif(f[20], 2.4426158385923435) < 1e-12
assert reldif(ll[20], -11.927595259476831) < 1e-12
assert reldif(Xi[1,1], 0.0021300933457275386) < 1e-12
assert reldif(P[1,1], 2.2426158385923434) < 1e-12
assert reldif(P[1,2], 1.6014211285193982) < 1e-12
assert reldif(Xi[2,1], 0.0024998749462402338) < 1e-12
assert reldif(P[2,1], 1.6014211285193982) < 1e-12
assert reldif(P[2,2], 2.2422483502604607) < 1e-12
* gap
matrix Xi = (0.25 \ -0.5)
matrix P = (2, 0.5 \ 0.5, 1)
quietly replace yhat = .
quietly replace f = .
quietly replace ll = .
_kalman1 yhat f ll : y F U Q b H Xi U R P if mod(_n, 7) != 3
assert yhat[1] == .
assert reldif(f[1], 1.9399999999999999) < 1e-12
assert reldif(ll[1], 0) < 1e-12
assert reldif(yhat[2], 1.6437088199383627) < 1e-12
assert reldif(f[2], 2.1600000000000001) < 1e-12
assert reldif(ll[2], -1.5198170324209024) < 1e-12
assert yhat[3] == . & f[3] == . & ll[3] == .
assert reldif(yhat[4], 1.7327844287200862) < 1e-12
assert reldif(f[4], 1.5472333043981481) < 1e-12
assert reldif(ll[4], -1.1514800835137886) < 1e-12
assert reldif(yhat[5], 1.6270611004872899) < 1e-12
assert reldif(f[5], 1.3507491934563678) < 1e-12
assert reldif(ll[5], -1.0862226224149634) < 1e-12
assert reldif(yhat[6], 1.6588384676693473) < 1e-12
assert reldif(f[6], 1.2623881854433807) < 1e-12
assert reldif(ll[6], -1.4017926194389192) < 1e-12
assert reldif(yhat[7], 2.1224617369832295) < 1e-12
assert reldif(f[7], 1.2611181952443888) < 1e-12
assert reldif(ll[7], -1.9685405645532124) < 1e-12
assert reldif(yhat[8], 2.9492755450924331) < 1e-12
assert reldif(f[8], 1.2608683323649184) < 1e-12
assert reldif(ll[8], -2.5274296287323894) < 1e-12
assert reldif(yhat[9], 3.9286182969201713) < 1e-12
assert reldif(f[9], 1.2608613843498102) < 1e-12
assert reldif(ll[9], -1.1275395585791099) < 1e-12
assert yhat[10] == . & f[10] == . & ll[10] == .
assert reldif(yhat[11], 3.9514775645396139) < 1e-12
assert reldif(f[11], 1.5068624655373408) < 1e-12
assert reldif(ll[11], -1.3113307156335379) < 1e-12
assert reldif(yhat[12], 3.2796204735069772) < 1e-12
assert reldif(f[12], 1.3424913087891663) < 1e-12
assert reldif(ll[12], -1.6800456744502335) < 1e-12
assert reldif(yhat[13], 3.5260789873647531) < 1e-12
assert reldif(f[13], 1.262234224464907) < 1e-12
assert reldif(ll[13], -2.7724606435362702) < 1e-12
assert reldif(yhat[14], 4.1690951456149392) < 1e-12
assert reldif(f[14], 1.2610954824893799) < 1e-12
assert reldif(ll[14], -2.8194147580056246) < 1e-12
assert reldif(yhat[15], 4.6585574962472291) < 1e-12
assert reldif(f[15], 1.2608675801622424) < 1e-12
assert reldif(ll[15], -1.8029260908089639) < 1e-12
assert reldif(yhat[16], 4.723592134797296) < 1e-12
assert reldif(f[16], 1.2608613074630484) < 1e-12
assert reldif(ll[16], -1.6932129869016617) < 1e-12
assert yhat[17] == . & f[17] == . & ll[17] == .
assert reldif(yhat[18], 4.1880311317579597) < 1e-12
assert reldif(f[18], 1.5068624637808783) < 1e-12
assert reldif(ll[18], -1.9324755962969091) < 1e-12
assert reldif(yhat[19], 4.5891399645747519) < 1e-12
assert reldif(f[19], 1.3424913085531134) < 1e-12
assert reldif(ll[19], -2.8050533430702158) < 1e-12
assert reldif(yhat[20], 5.3198058656521887) < 1e-12
assert reldif(f[20], 1.2622342244589568) < 1e-12
assert reldif(ll[20], -4.8252914083025455) < 1e-12
assert reldif(Xi[1,1], 6.6952281579996136) < 1e-12
assert reldif(P[1,1], 0.16831016048772918) < 1e-12
assert reldif(P[1,2], 0.014255601435519377) < 1e-12
assert reldif(Xi[2,1], 5.5817360159865945) < 1e-12
assert reldif(P[2,1], 0.014255601435519363) < 1e-12
assert reldif(P[2,2], 0.16379179929007448) < 1e-12
