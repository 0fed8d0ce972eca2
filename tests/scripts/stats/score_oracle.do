* score_cmd8 against R (score_oracle_table.R writes this file).
set obs 120
generate double f1 = sin(_n*0.7)*1.3
generate double f2 = cos(_n*1.3)
generate double x1 = f1 + 0.6*sin(_n*2.1)
generate double x2 = f1 + 0.5*f2 + 0.7*cos(_n*3.7)
generate double x3 = 0.8*f1 + 0.8*sin(_n*5.3+1)
generate double x4 = f2 + 0.6*cos(_n*0.37+2)
generate double x5 = 0.7*f2 - 0.3*f1 + 0.9*sin(_n*1.9+0.5)
generate double x6 = 0.5*f1 + 0.5*f2 + 0.8*cos(_n*4.1+1.5)
generate double z1 = (x1 - (0.030771205952622217)) / 1.0201601427780289
generate double z2 = (x2 - (0.021698693087909698)) / 1.0999761025837633
generate double z3 = (x3 - (0.014624917889899905)) / 0.9117348863257968
generate double z4 = (x4 - (-0.011166798265528112)) / 0.82990689804300843
generate double z5 = (x5 - (-0.0084586089924976252)) / 0.86656392923681702
generate double z6 = (x6 - (0.0096745880206198214)) / 0.8097668449003339
quietly factor_cmd8 x1-x6, ml factors(2) nolog tolerance(1e-9) nrtolerance(1e-13)
capture drop s1 s2 e1 e2
quietly score_cmd8 s1 s2
assert abs(_result(3) - (0.35242257832833995)) < 1e-6
assert abs(_result(4) - (0.50198882012474388)) < 1e-6
generate double e1 = (0.43316986665846779)*z1 + (0.36185144679861242)*z2 + (0.1735104600763453)*z3 + (0.037951635829207631)*z4 + (-0.034243653027911755)*z5 + (0.10480504829117521)*z6
assert abs(s1 - e1) < 1e-6
generate double e2 = (-0.20326308705439422)*z1 + (0.15322874005662968)*z2 + (-0.078377492019155837)*z3 + (0.61619399695390786)*z4 + (0.24979961306588491)*z5 + (0.13543256294173511)*z6
assert abs(s2 - e2) < 1e-6
capture drop s1 s2 e1 e2
quietly score_cmd8 s1 s2, bartlett
generate double e1 = (0.47383684838670537)*z1 + (0.39582289150877464)*z2 + (0.18980002048370914)*z3 + (0.041514622545548253)*z4 + (-0.037458525804582275)*z5 + (0.11464438687851314)*z6
assert abs(s1 - e1) < 1e-6
generate double e2 = (-0.25656162093880591)*z1 + (0.19340754139397581)*z2 + (-0.09892920888371623)*z3 + (0.77776901336222726)*z4 + (0.31530070002784011)*z5 + (0.17094494814461902)*z6
assert abs(s2 - e2) < 1e-6
quietly rotate_cmd8, varimax horst
capture drop s1 s2 e1 e2
quietly score_cmd8 s1 s2
generate double e1 = (0.42218414758439515)*z1 + (0.36922843947404699)*z2 + (0.16926589071550499)*z3 + (0.069479628412131955)*z4 + (-0.021397271866939613)*z5 + (0.11160779862613124)*z6
assert abs(s1 - e1) < 1e-6
generate double e2 = (-0.22519449697591343)*z1 + (0.13448373809926351)*z2 + (-0.087166330950686322)*z3 + (0.61343944263460726)*z4 + (0.25122625503162299)*z5 + (0.1298837038974156)*z6
assert abs(s2 - e2) < 1e-6
capture drop s1 s2 e1 e2
quietly score_cmd8 s1 s2, norotate
generate double e1 = (0.43316986665846779)*z1 + (0.36185144679861242)*z2 + (0.1735104600763453)*z3 + (0.037951635829207631)*z4 + (-0.034243653027911755)*z5 + (0.10480504829117521)*z6
assert abs(s1 - e1) < 1e-6
generate double e2 = (-0.20326308705439422)*z1 + (0.15322874005662968)*z2 + (-0.078377492019155837)*z3 + (0.61619399695390786)*z4 + (0.24979961306588491)*z5 + (0.13543256294173511)*z6
assert abs(s2 - e2) < 1e-6
