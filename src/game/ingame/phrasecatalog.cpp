/*
 * Holds the words of a baseball commentary and gives its phrases numbers, so that a phrase can be
 * passed about as one integer. Word lists come first; kDefs then lists the phrase groups in number
 * order, number() works out at compile time where each group starts, and the static_asserts stop
 * the build if groups collide. The finished table is published through kPhraseGroups.
 * PHRASE_GroupOf and PHRASE_Number translate between a phrase number and a place in the table,
 * while PHRASE_Text picks the words for a group and index. Everything is constant, so the
 * functions share no changing state and can be called in any order.
 */
#include "game/ingame/phrasecatalog.h"

#include <array>
#include <cstddef>

namespace {

// The size in the brackets has to agree with the count of 9 in this list's kDefs row. That row
// gives no separate text count, so number() takes the count as the number of strings, and a larger
// count there would let PHRASE_Text read past the end of the array. The group follows the single
// phrase 0, so these entries are phrases 1 to 9.
const char *const kGeneralSet1[9] = {
    "He has been a workhorse all year.",       "Here is a man who loves the big moment.",
    "He is one of the steadiest arms around.", "You always know what you get from him.",
    "He has been lights out lately.",          "A real competitor on the mound.",
    "He does not give in to hitters.",         "He is as tough as they come.",
    "Nobody works harder than this fellow."};
// Phrases 10 to 17. PHRASE_Text chooses by index alone and knows nothing of the game, so the
// entries of one list have to be interchangeable: these say that the pitcher is doing well right
// now, and a new one should be true in the same situation.
const char *const kGeneralSet2[8] = {"He has a lot of confidence right now.",
                                     "He is locating everything today.",
                                     "He is hitting his spots.",
                                     "His control has been sharp.",
                                     "He is pitching with poise.",
                                     "He looks very comfortable out there.",
                                     "He is keeping the ball down.",
                                     "He is changing speeds nicely."};
// Phrases 18 to 24, the counterpart of the list before: each entry suits a pitcher who is in
// trouble. A line of praise added here would be spoken at the wrong moment, because the choice of
// list is the only thing that carries the mood.
const char *const kGeneralSet3[7] = {
    "He has struggled with his control.", "He has been a little wild.",
    "He is falling behind in the count.", "He cannot find the plate.",
    "He is working from behind.",         "Things have not gone his way.",
    "He is laboring out there."};
// Phrases 25 to 32. These speak of the pitcher's experience and craft and make no claim about
// today's form, so they stay true whether he is doing well or badly.
const char *const kGeneralSetX[8] = {"A familiar face out there.",
                                     "He has seen a lot of baseball.",
                                     "A seasoned veteran.",
                                     "He knows how to pitch.",
                                     "He is a smart pitcher.",
                                     "He has been around the league.",
                                     "He keeps the hitters guessing.",
                                     "A crafty pitcher."};
// Phrases 33 to 40. From here the subject changes from the man on the mound to the man at bat,
// though the kDefs rows on both sides carry the same kind, playerGeneral. The kind alone therefore
// does not tell a pitcher's list from a hitter's; the group index does.
const char *const kGeneralClear1[8] = {"He can really swing the bat.", "A dangerous hitter.",
                                       "He has a quick bat.",          "He can hit it a long way.",
                                       "He has been swinging well.",   "A tough out.",
                                       "He is a professional hitter.", "He hits the ball hard."};
// Phrases 41 to 47, for a hitter who is doing poorly. Entry 1, phrase 42, is the strictest: it is
// true only of a batter who has no hit yet, so whoever picks this group has to have settled that
// beforehand.
const char *const kGeneralClear2[7] = {"He has been in a slump.",
                                       "He is looking for his first hit.",
                                       "He has had trouble at the plate.",
                                       "He is due for a hit.",
                                       "He is pressing a bit.",
                                       "He needs to get going.",
                                       "He has been quiet today."};
// Phrases 48 to 55. They praise the batter's eye and contact and leave power out, which keeps them
// apart in meaning from the first hitters' list, where several lines speak of hitting the ball
// hard or far.
const char *const kGeneralClear3[8] = {"He is seeing the ball well.", "He has a good eye.",
                                       "He is patient at the plate.", "He makes good contact.",
                                       "He can spray it around.",     "He puts the ball in play.",
                                       "He knows the strike zone.",   "He works the count."};
// Phrases 56 to 63. Nothing here mentions pitching or batting, so the lines fit a player in either
// role. The playerGeneral groups end with this one; the next number, 64, starts the closing words.
const char *const kGeneralClearX[8] = {
    "A good ballplayer.",       "He plays the game the right way.",
    "He is a team player.",     "He does the little things.",
    "A solid player.",          "He gives it everything.",
    "He has a great attitude.", "He is fun to watch."};
// Phrases 64 to 70. The lines praise the game itself and name neither winner nor loser, so they do
// not depend on which side won. Several of them do suppose a memorable game.
const char *const kClosing1[7] = {"What a ball game.",           "That one will be remembered.",
                                  "A game for the ages.",        "What a finish.",
                                  "You could not ask for more.", "Quite a game here today.",
                                  "That was something special."};
// Phrases 71 to 80, farewells that say nothing of the result. A worked number: entry 4, "That does
// it for today.", is 71 + 4 = 75, and PHRASE_GroupOf(75) gives 10, the index of this list's row in
// kDefs counted from zero.
const char *const kClosing2[10] = {"That is all for today.",  "Thanks for joining us.",
                                   "So long, everybody.",     "We will see you next time.",
                                   "That does it for today.", "Good night, everybody.",
                                   "Drive home safely.",      "See you at the ballpark.",
                                   "Until next time.",        "That wraps it up."};
// Phrases 81 to 89, spoken from the losing side's point of view. "They" in these lines means the
// losers, whereas in the next list it means the winners, so swapping the two rows in kDefs would
// turn the meaning round without any build error.
const char *const kClosing3[9] = {"A tough loss.",          "They will want that one back.",
                                  "Not their day.",         "They just could not get it going.",
                                  "A long day for them.",   "They will regroup.",
                                  "Better luck next time.", "They gave it a try.",
                                  "A day to forget."};
// Phrases 90 to 96, for the winners of a one-sided game. Lines such as "A rout." are false after a
// narrow win, so the margin has to be known before this group is chosen.
const char *const kClosing4[7] = {"A convincing win.",
                                  "They were in control all day.",
                                  "A dominant performance.",
                                  "They made it look easy.",
                                  "Never really in doubt.",
                                  "A rout.",
                                  "A laugher."};
// The game's kinds as the game flow tells them: a close one, low scoring, a slugfest, the
// losers held down.
const char *const kResultKinds[4] = {"in a close one", "in a low scoring game", "in a slugfest",
                                     "with the pitching in command"};
// Phrase 101. With a single entry every index from zero up wraps to the same words, since i % 1 is
// 0. The sentence is complete in itself and ends in a full stop, so the score that follows can
// start a sentence of its own.
const char *const kLeadIn[1] = {"The final score."};
// The words of the last row of kDefs, phrase 9025, which is also the highest number in the
// catalog. The text ends in a comma, so it is an opening that needs another phrase after it and
// makes no sense alone.
const char *const kByDev[1] = {"By the way,"};

// Makes one array per comment group, named by pasting the group's id onto kT_, with __VA_ARGS__
// carrying the commas between the strings. The array has no written size, so it grows with the
// list and std::size in COMMENT_DEF picks up the new length. The id has to match an entry of the
// COMMENT_GROUPS lists exactly: a group there without a T line here fails to compile, because its
// kT_ name does not exist.
#define T(id, ...) const char *const kT_##id[] = {__VA_ARGS__};
// The builders' words, group by group (see COMMENT_GROUPS in the header).
T(PC_K1, "Strike three called!", "Caught him looking!", "He took strike three!",
  "Rung up, and he did not like it!")
T(PC_K2, "He struck him out swinging!", "Swung on and missed, strike three!",
  "Got him on a big swing and a miss!", "Struck him out!", "He went down swinging!",
  "Strike three, he chased it!", "Fanned him!", "Blew it right by him for strike three!")
T(PC_K2X, "He was way out in front of that one.", "He was fooled badly.",
  "That one had a lot of movement.", "He had no chance on that pitch.", "What a nasty pitch.",
  "He could not check his swing.", "That was in the dirt and he went after it.",
  "He swung right through it.", "That one darted away from him.", "He will not like that swing.",
  "He was late on the fastball.", "Sat him down.", "Back to the bench he goes.",
  "That is a good pitch to finish him.", "He put him away.", "He had him set up all the way.",
  "What a way to finish the at bat.")
T(PC_K2PAIR, "What a pitch.", "Just unhittable.")
T(PC_K35, "Ball four.", "Ball four, and he takes first.", "That one is outside, ball four.",
  "Low, ball four.", "High, ball four.", "Ball four, a free pass.", "He walks him.",
  "Ball four, and that is a walk.", "A base on balls.", "He could not find the plate, ball four.",
  "Way outside, ball four.", "Ball four, in the dirt.", "That is a walk.",
  "Missed again, ball four.", "Ball four, he jogs down to first.", "Too fine, ball four.",
  "Ball four, just missed.")
T(PC_K3X, "He takes his base.", "He will trot down to first.", "A walk is as good as a hit.",
  "That puts another man on.", "He drew that one well.", "A patient at bat.",
  "He worked that walk.", "Good eye up there.", "He never took the bat off his shoulder.",
  "He earned that walk.")
T(PC_K4, "Strike three on the check swing!", "He went around, strike three!",
  "The umpire says he went, strike three!", "Appeal to first, he went, strike three!",
  "He could not hold up, strike three!", "A check swing, and he is out!",
  "He offered at it, strike three!", "Strike three, he went too far!")
T(PC_K4X, "He argues that one.", "He did not think he went.", "He is not happy with that call.",
  "A tough call to make.", "He is jawing with the umpire.",
  "Close, but they gave it to the pitcher.", "He will have to live with that.",
  "The first base umpire rang him up.", "He thought he held up.", "It looked like he checked it.",
  "The manager is not happy.", "He walks away shaking his head.", "A judgment call.",
  "They went to first base for help.", "He stared at the umpire.",
  "That is a tough one to swallow.", "He could have gone either way on that.",
  "He says he did not go.")
T(PC_K5X, "He will take his base.", "Another man on.", "That loads things up.",
  "That is a free pass.", "He walks.", "Four wide ones.")
T(PC_STRIKEOUT, "That is his first strikeout of the day for",
  "He has his first strikeout of the day.", "His first strikeout of the game for", "A strikeout.",
  "That is two strikeouts now for", "That makes three strikeouts for", "Four strikeouts now for",
  "That is five strikeouts for", "Six strikeouts for", "Seven strikeouts now for",
  "That is eight strikeouts today for", "Nine strikeouts for", "Ten strikeouts now for",
  "That is eleven strikeouts for", "Twelve strikeouts today for", "Another strikeout for",
  "He keeps piling them up,", "The strikeouts keep coming.", "What a day on the mound.",
  "They cannot touch him today.")
T(PC_WALK, "That is the first walk he has allowed, by", "That is his second walk of the day, by",
  "Another walk by", "He has not walked many today.", "That is the first walk issued by",
  "A second walk now.", "He is having trouble with his control.", "Too many walks today.",
  "He is putting a lot of men on.", "That walk could hurt.", "He has walked far too many today.")
T(PC_CALL, "")
T(PC_REMARK, "He had a good look at that one.", "He is behind in the count now.",
  "He did not bite on that.", "He is ahead in the count.", "He laid off a good pitch.",
  "Good take.", "He knows the strike zone.", "Nobody could hit that pitch.",
  "He could not catch up with it.", "That was a pitcher's pitch.", "He was fooled on that one.",
  "He just got a piece of it.", "He got under that one.",
  "Fouled straight back, he just missed it.", "He got good wood on that, but foul.",
  "That one froze him.", "He looked at a good one.", "He has to be careful now.", "He stays alive.",
  "He fights it off.", "A good battle up there.", "He barely tipped it.", "He is battling.",
  "He just keeps fouling them off.", "Another one fouled away.", "He is not giving in.",
  "He swung very hard at that one.", "He tried to pull that one.", "He was out in front of it.",
  "He was late on it.", "He swung over the top of it.", "He was just under it.",
  "He came out of his shoes on that swing.", "He missed it by a foot.", "A big cut and a miss.",
  "He tried to hit that one out of here.", "He hooked that one foul to the left.",
  "He sliced that one foul to the right.", "He pulled that one way foul.", "He sliced it away.",
  "He hooked it into the seats.", "Way foul down the left side.", "He takes a mighty swing.",
  "He wants to hit a home run.", "Swinging from the heels.")
T(PC_SWINGX, "He has to be more selective.", "That is not his pitch.", "He is pressing up there.",
  "He should not be swinging at that.", "He is guessing.", "He has the green light.",
  "That was a good pitch to hit.", "He will want that one back.", "He has to shorten up.")
T(PC_O5X, "He is trying to make contact now.")
T(PC_S0, "A good pitch to start him off.", "He starts him off well.", "That sets the tone.",
  "He wants to get ahead early.", "First pitch strike is important.", "He is working ahead.",
  "He sets him up.", "He is in control of this at bat.", "The pitcher is in command.",
  "He is challenging him.", "He is going right after him.", "He is not wasting any pitches.",
  "He throws strikes.", "He is pounding the zone.", "He has him where he wants him.",
  "That is how to pitch.", "He is working quickly.", "Good location.")
T(PC_S1, "With a man on.", "He has to watch the runner.", "He checks the runner.",
  "The runner is leaning.", "He keeps the runner close.", "He looks over at first.",
  "The runner takes a big lead.")
T(PC_S2, "Runners in scoring position.", "There is a man on second.", "He needs to bear down.",
  "This is a big at bat.")
T(PC_S3, "Runners on the corners.", "A chance to do some damage.", "The infield is in.",
  "The infield is back.", "They are playing for two.", "Double play depth.",
  "Runners at first and second.", "He is in a jam.", "The pressure is on.",
  "A lot riding on this pitch.", "They need a big hit here.", "The crowd is on its feet.")
T(PC_S5, "Bases loaded.", "The bags are full.", "Nowhere to put him.", "He cannot walk him here.",
  "Ducks on the pond.", "They need a grand slam.", "A big spot.", "Everybody is on.",
  "He has to throw strikes now.", "The tying run is on.", "The winning run is on.",
  "The pressure is on the pitcher.", "A walk forces in a run.", "Three men on.",
  "The crowd is roaring.", "This is it.")
T(PC_S6, "Two outs now.", "The inning is on the line.", "Two down.", "One more out.",
  "He needs one more.", "Two away.", "It all comes down to this.", "The runners go on contact.",
  "He is one out away.")
T(PC_S7, "Late in the game.", "A close one here.", "Every pitch matters now.",
  "This could decide it.", "Tension in the ballpark.", "The crowd is tense.", "A key moment.",
  "Big pitch coming up.", "The game is on the line.", "Nail biting time.")
T(PC_FIRST, "")
T(PC_SCOREDA, "")
T(PC_SCOREDB, "")
T(PC_RUNNERS, "")
T(PC_BASE, "")
T(PC_HRA, "That was a home run earlier for", "He already has two home runs today,",
  "Three home runs today for", "Four home runs today for")
T(PC_HRB, "He homered earlier today.", "He has two home runs in this game.",
  "He has hit three home runs today.", "Four home runs in one game!")
T(PC_RUNS, "He has scored once already, has", "Two runs scored today for",
  "He has scored three times,", "He has been crossing the plate all day.")
T(PC_STEALS, "He has a stolen base today.", "He has stolen two bases today.",
  "Three stolen bases in this game.")
T(AB_TEAM, "")
T(AB_RUNS, "He has scored once today.", "He has scored twice already.",
  "He has scored three times.", "He crossed the plate once.", "He has come around twice today.",
  "Three runs scored for this man.")
T(AB_STEALS, "He has stolen three bases today.", "Four stolen bases today!",
  "Five stolen bases in this game!")
T(AB_HR, "He has been hitting them out all day.", "He homered earlier.",
  "He has two home runs today.", "He has three home runs today.", "He went deep earlier.",
  "He has gone deep twice.", "Three homers today for this man.")
T(AB_RBI, "He has driven in a run.", "He has two runs batted in.", "Three runs batted in today.",
  "Four runs batted in.", "Five runs batted in.", "Six runs batted in.", "Seven runs batted in.",
  "Eight runs batted in.", "Nine runs batted in.", "Ten runs batted in!",
  "He has driven in a bunch of runs.", "He has driven in more runs than anybody can remember.")
T(AB_GENERAL, "Now batting,", "Stepping in,", "Up to the plate comes", "Here is", "Next up,",
  "Now at the plate,", "Leading off,", "The batter is", "Coming up to hit,", "Digging in,")
T(OR_THIRD, "A fly ball scores the runner from third.", "They just need a fly ball here.")
T(OR_THREE, "Three outs, and that will do it.")
T(OR_TABLE, "")
T(DR_DIST, "That ball went a mile!", "That is one of the longest you will ever see!",
  "Way up into the upper deck!", "That one left in a hurry!", "Deep into the night!",
  "A monster shot!", "That one was crushed!", "A long, long way!", "Well over the wall!",
  "That one cleared it easily.")
T(DR_NAMELEAD, "Another one for", "And that one goes out for", "He gets hold of it,")
T(DR_HIT, "Going, going, gone!", "That ball is out of here!", "Gone!", "See you later!",
  "Up, up and away!", "That is a home run!", "Touch them all!", "Bye bye baseball!", "Out of here!")
T(DR_BEYOND, "That is the longest of the day by a long way!")
T(DR_BEST, "That is the longest one yet!")
T(DR_LONG, "Unbelievable power!", "He absolutely crushed that one!",
  "That ball may never come down!", "Somebody call the astronomers!", "That one is still rising!",
  "What a shot!", "He hit that one to another county!", "Tape measure job!",
  "That ball left the ballpark!", "Nobody hits them like that!", "It is in the parking lot!",
  "He got all of that one!", "A towering drive!", "That one was launched!",
  "Holy smokes, what a blast!", "He hit it into orbit!", "That was hit a country mile!",
  "A moon shot!", "Into the night sky!", "Watch that baby fly!", "He crushed it!",
  "That one is gone, gone, gone!", "Absolutely destroyed!", "He put a charge into that one!")
T(DB_LEAD, "Next up in the derby,", "Stepping in for the derby,", "Here comes", "Now swinging,",
  "The next slugger is", "Taking his cuts,")
T(DI_A, "Welcome to the home run derby!", "It is home run derby time!", "The sluggers are ready!",
  "Get ready for some long balls!", "The derby is about to begin!")
T(DI_B, "Who will hit the most?", "Let us see who has the power.")
T(DI_C, "Ten outs each.", "Any swing that is not a home run is an out.", "Swing hard, boys.",
  "The fans have their gloves ready.", "This should be fun.",
  "The power hitters take center stage.", "It is all about distance.",
  "Every hitter gets his turn.", "The crowd is ready.", "Keep your eye on the ball out there.",
  "Heads up in the bleachers.", "A beautiful night for the long ball.", "Big swings coming.",
  "Let us play ball.", "The stands are packed.", "Here we go.", "Batter up.")
T(DS_FIXED, "What a show he put on!", "He was hitting everything out!", "A fine round,",
  "He got a couple.", "He found the seats a couple of times,")
T(SP_PLAYER, "One of the great sluggers of the game.", "He can hit it a mile.",
  "Here is a fan favorite.", "This fellow has a lot of power.", "One of the best in the league.",
  "A future hall of famer.", "He has won a batting title.", "Here is one of the stars.",
  "A perennial all star.", "He can do it all.", "The most feared hitter in the league.",
  "He has hit a lot of home runs in his day.", "One of the fastest men in baseball.",
  "He can really fly.", "Watch out for his speed.", "A great glove man.",
  "He wins the gold glove every year.", "A true professional.", "A big run producer.",
  "He drives in runs.", "A real clutch hitter.", "He always comes through.",
  "Here is the reigning most valuable player.", "He had a monster season.",
  "He is having a great year.", "One of the toughest outs anywhere.", "He rarely strikes out.",
  "He puts the ball in play.", "A switch hitter with power.", "A great leadoff man.",
  "He gets on base.", "He can steal a base.", "A slugger from way back.", "He still has the power.",
  "Here comes the big fellow.", "A veteran presence.", "He is a crowd pleaser.",
  "They love him here.", "He created quite a stir this year.",
  "A newcomer making a name for himself.", "A rookie with a big future.",
  "Keep an eye on this kid.", "He is the real deal.", "He has the sweetest swing in baseball.",
  "A picture perfect swing.", "He hits line drives all over the park.",
  "A tough man with two strikes.", "He never gives away an at bat.", "A legend of the game.",
  "They will talk about him for years.", "He has a cannon for an arm.", "Do not run on him.",
  "He covers a lot of ground.", "He makes the hard plays look easy.", "Our own creation steps in.",
  "A newcomer to the big leagues.", "Nobody knows much about this fellow.",
  "He came out of nowhere.", "A fresh face.", "Let us see what he can do.",
  "Another one of our own.", "A player built in the front office.",
  "This man was made for baseball.", "A home grown talent.", "He was a surprise this spring.",
  "He won a job in camp.", "The fans have taken to him.", "A hard worker.")
T(CT_CATCH, "He makes the catch,", "What a catch!", "Caught by", "And he squeezes it.",
  "He hauls it in.", "Taken by", "He has it.", "Easy out.", "Routine fly ball.",
  "He settles under it.", "Nice play.", "He reaches up and grabs it.", "He runs it down.",
  "Great running catch!", "He dives and makes the catch!", "He takes it on the run.",
  "Back, back, and he makes the catch.", "At the wall, he has it!", "He robbed him!",
  "He picks it off.", "Snagged!", "A nice grab.", "He gloves it.", "Right at him.",
  "He did not have to move.", "Sure handed.", "He is there.", "He camps under it.",
  "A tumbling catch!", "He leaps and grabs it!", "A sliding catch!", "What a play!", "Caught.",
  "He holds on.", "He made that look easy.", "A fine play in the field.")
T(CT_FIXED, "In the air, and it is caught by")
T(DROP, "He drops it!", "It pops out of his glove!", "He could not hold on!", "He misplays it!",
  "It gets away from", "It falls in!", "It bounces off his glove!", "He had it and dropped it!")
T(TAG, "He puts the tag on.", "Tagged out!", "He is out on the tag!", "Safe!",
  "He slides in safely!", "He beats the tag!", "Just in time!", "Out at the plate!",
  "He is out at second!", "He is out at third!", "A close play.", "The tag is down.", "He got him.",
  "They nailed him.", "He was out by a mile.", "A sweep tag,", "Tagged by")
T(THROW, "He throws to first.", "The throw goes to first.", "He fires to second.",
  "The throw is to second.", "He throws to third.", "The throw to third.", "He throws home.",
  "Here comes the throw to the plate.")
T(FOUL_A, "Foul ball.", "That one goes foul.", "Fouled away.", "Foul down the line.", "Just foul.",
  "Into the stands, foul.", "Foul, back into the seats.", "Outside the line, foul.")
T(FOUL_B, "Some fan has a souvenir.", "Heads up in the crowd.", "A souvenir for somebody.",
  "It lands in the seats.", "Nobody can reach it.", "Out of play.")
T(HR_SHARED, "A grand slam!", "Grand slam!", "Four runs on one swing!",
  "Bases loaded, and it is gone!")
T(HR_CALL, "Way back, and gone!", "It is outta here!", "That one is long gone!",
  "Over the wall, home run!", "He hit it out!", "It is a home run!", "Deep, and it is gone!",
  "Well hit, it is gone!", "That is a home run!")
T(NOHR_A, "It is going back, but", "Deep, but")
T(NOHR_B, "not far enough.", "it stays in the park.", "it is caught at the wall.")
T(PF_SHARED, "He was looking for that pitch.", "He was sitting on it.", "He guessed right.",
  "He was ready for it.", "He saw that one coming.", "He timed that perfectly.")
T(PF_B, "He made him pay.", "Hanging, and he hit it.", "He left it up.", "Right in his wheelhouse.",
  "He put a good swing on it.", "He did not miss it.", "That was a mistake.", "He got his pitch.")
T(PT_FAST, "He hit the fastball.", "On the fastball,", "He turned on the heater.",
  "He caught up to the fastball.", "A fastball, and he hit it.", "He jumped on the fastball.",
  "Fastball, right down the middle.", "He was ready for the heat.", "On a high fastball,",
  "He hit the hard stuff.", "On the heater,", "A fastball up,")
T(PT_B1, "On the curve ball,", "He hit the curve.", "He stayed back on the curve.",
  "A hanging curve,", "The curve did not break.", "He waited on the curve.", "On a breaking ball,",
  "A curve, and he hit it.")
T(PT_B2, "On the slider,", "He hit the slider.", "A slider that did not slide,",
  "He went down and got the slider.", "The slider stayed up.", "On a hard slider,",
  "He stayed with the slider.", "A slider over the plate,")
T(PT_B3, "On the sinker,", "He got on top of the sinker.", "A sinker that did not sink,",
  "He went down for the sinker.", "On a sinking fastball,", "The sinker stayed up.",
  "He lifted the sinker.", "On a two seamer,")
T(PT_O1, "On the change up,", "He waited on the change.", "A change up, and he hit it.",
  "He was not fooled by the change.", "On an off speed pitch,", "The change was up.",
  "He stayed back on the change.", "A change up over the plate,", "On a slow one,")
T(PT_O2, "On the forkball,", "A split finger,", "The split did not drop.", "He hit the splitter.",
  "On a forkball that stayed up,", "He went down for the split.", "A split finger over the plate,",
  "The forkball hung.", "On a splitter,")
T(PT_X1, "On the knuckleball,", "He hit the knuckler.", "A knuckleball that did not dance,",
  "The knuckler floated in.", "On a floater,", "He timed the knuckleball.",
  "The knuckler stayed flat.", "A knuckleball up,")
T(PT_X2, "On the screwball,", "He hit the screwball.", "A screwball over the plate,",
  "The screwball stayed up.", "On a screwgie,", "He went with the screwball.",
  "He waited on the screwball.", "A screwball inside,")
T(HC_HIT, "A base hit!", "A hit to the outfield!", "Base hit, and he is on.",
  "That one falls in for a hit!", "A clean single!", "A base hit up the middle!",
  "In the hole, base hit!", "Through the infield!", "A double off the wall!",
  "Into the gap, a double!", "A stand up double!", "A triple!", "He is in with a triple!",
  "All the way to third!", "Home run for", "Another home run for", "Two home runs today for",
  "Three home runs for", "The home run keeps coming for", "A home run ball for", "A huge home run!",
  "A grand slam!", "A three run homer!", "A two run homer!")
T(HC_SINGLE8, "A base hit by", "Single to left by", "Single to center by", "Single to right by",
  "A hit for", "A bloop single!", "A seeing eye single!", "A line drive single!")
T(HC_SINGLE6, "He beats it out!", "An infield hit by", "A bouncer, and he beats it!",
  "He is on with a hit.", "A slow roller, base hit!", "A little dribbler, he is safe!")
T(HC_COUNT, "Their first hit of the game.", "That is hit number two for", "Hit number three for",
  "Four hits now for", "Five hits for", "Six hits now for", "Seven hits for", "Eight hits for",
  "Nine hits now for", "Ten hits today for", "Eleven hits for", "Twelve hits for",
  "A lot of hits for", "The hits keep coming for", "Another hit for")
T(HC_TEAM, "")
T(HC_D5, "A ground rule double!", "Into the corner for two!", "Off the wall, a double!",
  "Down the line, a double!", "He legs out a double!")
T(HC_T5, "He is going for three!", "He slides into third, a triple!",
  "Into the corner, he is going to third!", "A triple to the gap!", "All the way around to third!")
T(BUNT, "He bunts it.", "He drops down a bunt.", "He squares around.",
  "A bunt down the third base line.", "A bunt down the first base line.", "A perfect bunt.",
  "He lays it down.", "A bunt back to the pitcher.", "A nice bunt.", "He bunts it foul.",
  "He pops the bunt up.", "A push bunt.", "A drag bunt.", "He tries to bunt for a hit.",
  "A sacrifice bunt.", "He gets it down.", "Bunted by", "A bunt from", "Laid down by")
T(ERR, "An error!", "He boots it!", "A bad throw!", "The throw gets away!", "He bobbled it!",
  "An error on", "A throwing error by", "He could not field it cleanly,")
T(PO_A, "He throws over to first.", "A throw over to first.")
T(PO_B, "He throws over to second.", "A pick off try at second.", "He whirls and throws to second.",
  "A quick throw to second.", "He checks the runner at second.")
T(PO_C, "He throws over to third.", "A pick off try at third.", "He spins and throws to third.",
  "A throw to third.")
T(PO_D, "He tries to pick him off.", "A pick off attempt.", "He keeps him honest.")
T(PO_E, "The runner dives back.", "He gets back in time.", "Back in safely.",
  "A close play at the bag.", "He has a big lead.", "He is taking a big lead.",
  "He is thinking about running.")
T(PO_F, "He is keeping an eye on him.", "Another throw over.", "He throws over again.",
  "The crowd does not like that.", "That is a lot of throws.", "He really wants him.")
T(PO_SUCCESS, "Picked off!", "He caught him leaning!", "He is picked off!", "Got him!",
  "The runner was caught napping!", "He nailed him!", "Picked him off!")
T(TO_A, "And that is three outs.", "That will retire the side.", "Side retired.")
T(TO_B, "We will go to the other half.", "That ends the inning.", "That is all for this inning.",
  "Nobody else will score.")
T(LO_15, "And that is the ball game!", "That is the final out!", "Ball game over!",
  "And they win it!", "That will end it!", "The game is over!", "That is it, game over!",
  "The final out is made!", "And it is all over!", "They put it in the books!", "That wraps it up!",
  "The last out!", "They are done for the day!", "Nothing more to play!", "What a finish!")
T(LO_2A, "They leave the bases loaded.", "Three runners left stranded.")
T(LO_FIXED, "A runner left at first.", "Two runners left in scoring position.",
  "The runner is left at third.")
T(LO_4, "Two men left on base.", "They strand two.", "Two runners left aboard.", "A pair left on.")
T(LO_2B, "A runner left at second.", "He is stranded at second.")
T(LO_3, "The side is retired.", "That ends the inning.", "Three outs, and they are done.")
T(CO_4, "A collision!", "They collide!", "Ouch, a collision!", "They ran into each other!")
T(CO_SHARED, "Both men are down.", "He held on to the ball!", "He dropped the ball!",
  "That was a hard hit.", "They are both slow to get up.", "He took a hard hit.",
  "He is shaken up.", "The trainer is coming out.", "He is lying on the ground.", "He hung on.",
  "That had to hurt.", "He was run over.")
T(CROWD_OWN, "")
T(CROWD_40, "The fans are really into this one.", "Listen to this crowd.",
  "They are making some noise.", "The crowd is on its feet.", "What an atmosphere.",
  "The fans are loving it.", "A great crowd here tonight.", "They are cheering wildly.",
  "The crowd is going wild.", "A standing ovation.", "The fans are restless.",
  "A few boos from the crowd.", "The crowd is quiet.", "They are waving their towels.",
  "The wave is going around.", "Everybody is standing.", "The noise is deafening.",
  "They love their team here.", "The place is rocking.", "A sellout crowd.",
  "The bleachers are full.", "Not many empty seats today.", "The fans came out in droves.",
  "The crowd is chanting.", "Clapping in rhythm.", "The organ gets them going.",
  "They are stomping their feet.", "The fans are anxious.", "They want a rally.",
  "They sense something.", "A nervous crowd.", "The crowd groans.", "An appreciative crowd.",
  "They give him a hand.", "A nice round of applause.", "They cheer every pitch.",
  "The crowd is electric.", "What a noise.", "The fans are having a great time.",
  "This crowd knows its baseball.")
T(CROWD_TWO, "")
T(CROWD_32, "A big crowd for this one.", "A good turnout today.", "Families everywhere.",
  "Kids in the stands with gloves.", "The hot dog vendors are busy.",
  "A great day to be at the park.", "They are selling peanuts up in the stands.",
  "The scoreboard is lighting up.", "The fans are getting their money's worth.",
  "People are still coming in.", "The upper deck is filling up.", "A few fans in costume.",
  "Signs everywhere in the stands.", "They brought their banners.", "A loyal crowd.",
  "The faithful are here.", "Season ticket holders are out.", "A young crowd.",
  "The crowd has thinned out a bit.", "Some fans heading for the exits.", "Nobody is leaving now.",
  "A beach ball in the stands.", "The mascot is dancing.", "The fans are on their feet.",
  "A lot of noise from the bleachers.", "Cheers from the cheap seats.",
  "The fans behind the dugout are loud.", "The crowd is into it.", "They are singing along.",
  "Hats waving in the stands.", "A sea of team colors.", "The old ballpark is alive.")
T(WX_0, "A beautiful day for baseball.", "Clear skies today.", "Not a cloud in the sky.",
  "Sunshine and baseball.", "Perfect weather.", "A lovely afternoon.", "Blue skies.",
  "A gorgeous day at the ballpark.")
T(WX_1, "It is a warm one today.", "Hot out there.", "The players are feeling the heat.",
  "A scorcher.", "Humid today.", "The sun is beating down.", "A summer day.",
  "It is sticky out there.")
T(WX_2, "A bit cool tonight.", "There is a chill in the air.", "Jackets in the stands.",
  "A cold night for baseball.", "The players are blowing on their hands.", "Brisk out there.",
  "A crisp evening.", "Autumn weather.", "It is nippy.", "Bundled up in the stands.")
T(WX_3, "The wind is blowing out.", "The wind is blowing in.", "A stiff breeze today.",
  "The flags are standing straight out.", "The wind could be a factor.", "A crosswind today.",
  "The ball should carry.", "The ball will not carry much.", "Gusty out there.",
  "The wind is swirling.", "A tough day for the fielders.", "Keep an eye on those flags.")
T(WX_4, "Some clouds rolling in.", "It looks like rain.", "A gray day.", "Overcast skies.",
  "The tarp is ready.", "A few drops falling.", "Dark clouds overhead.",
  "They hope the rain holds off.")
T(WX_5, "A beautiful night under the lights.", "The lights are on.", "A clear night.",
  "Stars out tonight.", "A pleasant evening.", "Night baseball.", "A balmy night.",
  "The moon is up.", "A perfect night for a ball game.", "Evening shadows on the field.")
T(AS_A, "He is stealing!", "There he goes!", "The runner is going!")
T(AS_B, "Here comes the throw,", "The catcher fires,")
T(AS_C, "He is safe!", "He is out!")
T(AS_D, "A stolen base!", "Thrown out!")
T(AS_E, "He has good speed.", "A big jump.", "Great throw by the catcher.", "A close play.")
T(RS_A, "He scores!", "In he comes to score!")
T(RS_B, "A run comes home!", "They score a run!")
T(PP_IW1, "They are walking him intentionally.", "They will put him on.", "An intentional walk.",
  "The catcher stands up.", "They do not want any part of him.", "They will pitch around him.")
T(PP_IW2, "Four wide ones coming.", "They would rather face the next man.",
  "Setting up the double play.", "They are putting him on.", "A free pass on purpose.",
  "Giving him first base.", "Respect for the hitter.", "They will walk him.", "No chances here.")
T(PP_MR1, "They need to move the runner.", "He has to get the runner over.",
  "Hit it to the right side.", "A ground ball to the right side will do.", "Move him along.",
  "Get him into scoring position.", "Just put it in play.", "A productive out would help.")
T(PP_MR2, "They want to advance the runner.", "Nothing fancy here.", "Make contact.",
  "Hit behind the runner.", "A chance to advance.", "Put the ball in play.", "Give them a chance.",
  "Do the little things.")
T(PP_SF1, "A fly ball scores a run.", "He just needs to get it in the air.",
  "A sacrifice fly would do.", "Lift it to the outfield.", "Get it deep enough.",
  "A long fly ball will do it.", "He needs to hit it in the air.", "The runner at third is ready.",
  "A fly ball is all they need.", "Not a ground ball here.", "He has to get it up.",
  "Get the run in.")
T(PP_SF2, "The infield is in.", "Less than two outs.", "The runner will tag.", "He will tag up.",
  "The outfield is playing shallow.", "A big chance.", "Go get it.", "The crowd wants a run.",
  "It is up to him.", "This is his chance.", "A run is ninety feet away.", "Bring him home.")
T(PO_SB1, "He got the bunt down.", "A good sacrifice.", "The runner moves up.",
  "Mission accomplished.", "He gave himself up.", "A textbook sacrifice.")
T(PO_SB2, "The runner is in scoring position.", "Now they have a chance.", "That is good baseball.",
  "Now a hit scores a run.", "They did their job.", "A team player.")
T(PO_HR, "The hit and run works!", "A perfect hit and run!", "They put the hit and run on!",
  "He hit behind the runner!", "The runner was going!", "The runner goes to third!",
  "Runners on the corners now.", "A well executed play.", "They moved him over!",
  "That is how it is done.", "Great execution.", "The runner had a good jump.",
  "The hit and run pays off.", "The runner was off with the pitch!",
  "A hit and run, and it worked!", "They got the hit and run on.", "The infield was spread out.",
  "The shortstop was covering.", "He hit it through the hole.", "A great call by the manager.",
  "The manager is a genius.", "They are playing aggressive baseball.", "A gamble that paid off.",
  "Runners on first and third.", "The runner goes first to third.", "Running on the pitch.",
  "Into the vacated spot.", "That is small ball.", "He slapped it through.",
  "The runner never stopped.", "He went with the pitch.", "Great bat control.",
  "A nice piece of hitting.", "They move it along.", "The offense is rolling.", "A big play.",
  "That puts pressure on the defense.", "The defense was caught off guard.", "Nobody covering.",
  "A heads up play.", "Smart baseball.", "That is the way to play.", "They made it happen.",
  "A textbook hit and run.", "The runner took off.", "He made contact.", "He protected the runner.",
  "They keep the line moving.", "The rally continues.", "Now they have something going.",
  "Good things happen when you run.", "Aggressive on the bases.")
T(PO_SFS1, "A sacrifice fly, and the run scores!", "He tags and scores!",
  "The run comes in on the fly ball!", "Deep enough, he scores!", "A run scores on the sacrifice!",
  "He tags up and comes home!", "In he comes on the sacrifice fly!", "A run comes across!")
T(PO_SFS2, "That does the job.", "A run batted in.", "That is all they needed.",
  "He got it deep enough.", "A productive out.", "A big run.")
T(PO_SFN1, "Not deep enough.", "The runner holds.", "He cannot tag on that.", "Too shallow.")
T(PO_SFN2, "The runner stays at third.", "They could not get him in.", "A missed chance.",
  "The runner has to stay.")
T(SG_9, "A base hit!", "Single!", "A hit!", "He lines it for a hit!", "Base hit to the outfield!",
  "A clean hit!", "It drops in!", "He slaps a single!", "A hit to get on!")
T(SG_4, "A fly ball that drops in.", "It falls in for a hit.", "A blooper that drops.",
  "It lands in front of the outfielder.")
T(SG_5, "A line drive single!", "He lines it for a hit.", "A rope into the outfield.",
  "A frozen rope.", "A liner for a hit.")
T(SG_8, "A ground ball single.", "It finds a hole.", "Through the infield for a hit.",
  "A grounder that gets through.", "It skips through.", "A seeing eye single.",
  "Past the diving infielder.", "He beats it into the ground for a hit.")
T(SG_B1, "The runner moves up to second.")
T(SG_B2, "The tying run is in scoring position.", "The tying run is on second.",
  "Now the tying run is at second.", "They have the tying run in scoring position.")
T(SG_B3, "That puts the tying run at second.", "The tying run moves into scoring position.",
  "A chance to tie it now.", "They trail by one, with a man in scoring position.")
T(SG_B4, "The winning run is at second!", "The go ahead run is in scoring position!",
  "The winning run is in scoring position!", "Now the winning run is on second!")
T(DBL_A, "A double!", "He is in with a double!", "Into the gap for two!", "A two base hit!",
  "He slides into second with a double!", "Down the line for a double!")
T(DBL_B, "Off the wall!", "To the wall!", "Off the fence!", "Deep to the wall!",
  "Banged off the wall!", "Right off the wall!")
T(DBL_C, "He is going to second!", "He will make it to second!", "He is in at second!",
  "Stand up double!", "Easily into second!", "He cruises into second!")
T(DBL_D, "Extra bases!", "Two bases!")
T(TRP_A, "A triple!", "He is in at third with a triple!", "Three bases!", "He legs out a triple!",
  "All the way to third!")
T(TRP_B, "He is flying around the bases!", "Great speed!", "He did not stop running!",
  "Into third standing up!", "A head first slide into third!", "The throw is late!",
  "What a hustle!", "He turned on the jets!")
T(HM_A, "Home run!", "It is gone!", "A home run!", "He went deep!")
T(HM_B, "What a blast!", "He crushed that one!", "That ball was hammered!",
  "He got every bit of it!", "A no doubter!")
T(HM_C, "Touch them all!", "He circles the bases!", "Here he comes around third!",
  "He rounds the bases!", "What a trot!", "High fives at home plate!",
  "The team greets him at the plate!", "The dugout empties!", "He is mobbed at home!",
  "A curtain call!", "The crowd goes wild!", "What a moment!")
T(HM_D, "Look at that ball fly!", "It is going, going, gone!", "That ball is out of here!",
  "Get up, get up, gone!", "Kiss it goodbye!", "It is a home run!", "Way back, way back, gone!",
  "See ya!", "That ball is history!", "Out of the park!", "Into the seats!", "Over the fence!",
  "It is outta here!", "Bye bye!", "Tell it goodbye!", "Gone, gone, gone!", "He hit it a mile!",
  "It will not come down!", "High and deep and gone!", "Say hello to the bleachers!",
  "Another one in the seats!", "It is a souvenir!", "Long gone!", "That one is gone!")
T(HM_E, "A monster home run!", "A towering home run!", "Into the upper deck!",
  "Into the second deck!", "A moon shot!", "What power!", "He unloaded on that one!",
  "That one is way gone!", "A tape measure shot!", "That ball went a long way!",
  "He hit that one a country mile!", "Deep, deep, and gone!", "A mammoth shot!",
  "A majestic blast!", "That one cleared everything!", "Way out of here!", "He launched that one!",
  "A rocket into the night!", "Over everything!", "It may still be going!", "Deep into the seats!",
  "What a shot!", "He absolutely crushed it!", "No doubt about that one!")
T(GE_A, "A well executed play.", "That is fundamentals.", "Good baseball.", "Nicely done.",
  "Textbook.")
T(GE_B, "They played that perfectly.", "Great teamwork.", "Everybody did their job.",
  "A heads up play.", "Smart baseball.", "That is how you do it.")
T(DP_10, "Around the horn, double play!", "Six, four, three, double play!",
  "Four, six, three, double play!", "Five, four, three, double play!", "Turned two!",
  "A twin killing!", "Double play!", "They turn the double play!", "Two for the price of one!",
  "What a double play!")
T(DP_FIXED, "They get two!", "A line drive double play!", "Doubled off!",
  "The runner is doubled off!", "Caught and doubled off!",
  "A strike him out, throw him out double play!", "A double play started by the pitcher!",
  "They get the runner at home and the batter at first!", "A rare double play!")
T(DP_SHARED, "Double play!", "They got two!", "A big double play!", "That kills the rally!",
  "Just in time at first!", "A great turn at second!", "The relay beats him!", "A rally killer!")
T(GO_A, "A ground ball.", "A grounder.", "A bouncer.", "A chopper.")
T(GO_B, "He charges it and throws him out.", "He comes in on it, the throw to first, out.",
  "Fielded on the run, out at first.", "He charges, and the throw is in time.",
  "A nice play coming in, out.")
T(GO_C, "A slow roller, he is out.", "A swinging bunt, thrown out.", "A dribbler, he is out.")
T(GO_D, "A sharp grounder, out.", "A hard one hopper, out.", "Hit hard, but right at him.")
T(GO_E, "A routine grounder.", "An easy play.", "He handles it easily.")
T(IJ_A, "He is shaken up.", "He will stay in.", "Just a bruise.")
T(IJ_B, "He will miss a few days.", "He will be day to day.", "He is out for a little while.",
  "A minor injury.", "He should be back soon.")
T(IJ_C, "He will be out for a week.", "A week on the shelf.", "Out for about a week.")
T(IJ_D, "He will be out for a few weeks.", "That looks serious.",
  "He is going on the disabled list.", "A few weeks out.", "He will be missed.",
  "A big loss for the team.", "That one hurts.")
T(IJ_E, "He may be out for a long time.", "That looks very bad.", "He is being carried off.",
  "A serious injury.", "The season may be over for him.", "A terrible blow.",
  "The crowd is silent.", "They are bringing out the cart.", "Everybody is concerned.",
  "We wish him the best.")
T(GOF_BAD8, "They cannot get anything going.", "The offense is struggling.", "They need some hits.",
  "Nothing doing for the offense.", "The bats are quiet.", "They are in a slump.",
  "The hitters are frustrated.", "Not much offense today.")
T(GOF_BAD7, "They are having trouble scoring.", "They have left a lot of men on.",
  "They need a spark.", "The pitcher has them handcuffed.", "Hard to get a rally going.",
  "They are flailing at the plate.", "The lineup is cold.")
T(GOF_GOOD10, "The offense is rolling.", "They are hitting everything.", "The bats are hot.",
  "They are pounding the ball.", "Everybody is hitting.", "The line keeps moving.",
  "They are putting on a hitting show.", "What an offense.", "They can do no wrong.",
  "The hits keep coming.")
T(GOF_GOOD5, "A good day at the plate.", "They are hitting well.", "Lots of hits today.",
  "The offense is clicking.", "Nice hitting today.")
T(SPN_LEAD2, "A word from our sponsors.", "And now a word from our sponsor.")
T(SPN_LEAD5, "This broadcast is brought to you by", "Today's game comes to you courtesy of",
  "Our sponsor today is", "Brought to you by", "Sponsored by")
T(SPN_NAME, "Hatfield Hardware.", "Bluebird Bakery.", "Corner Diner.", "Thunder Tires.",
  "Sunrise Orange Juice.", "Golden Crust Pizza.", "Mapleleaf Motors.", "Crisp Cola.",
  "Riverbend Bank.", "Pocket Radio Company.", "Homeplate Hot Dogs.", "Northstar Insurance.",
  "Pinewood Furniture.", "Lucky Seven Laundry.")
T(SPN_LINE, "Tools for every job.", "The hardware store on Main Street.",
  "Fresh bread every morning.", "The bread that tastes like home.", "Breakfast all day.",
  "Home cooking, just like mom's.", "Tires that go the distance.", "We keep you rolling.",
  "Stop in for a test drive.", "Squeezed fresh every day.", "A glass of sunshine.",
  "Start your morning right.", "The pizza with the golden crust.", "Free delivery after the game.",
  "Try our slugger special.", "New cars and used cars.", "Drive home a winner.",
  "Ask about our deals.", "The crispest cola in town.", "Ice cold and refreshing.",
  "Grab one at the concession stand.", "Your hometown bank.", "Save for a rainy day.",
  "Banking with a smile.", "Listen wherever you go.", "Take the game with you.",
  "The hot dog of champions.", "Get one at your seat.", "Grilled to perfection.",
  "Protecting your family.", "Coverage you can count on.", "We are there when you need us.",
  "Built to last.", "Furniture for the whole family.", "Clean clothes, lucky days.",
  "Open seven days a week.", "We get the stains out.")
T(OPEN_24, "Hello everybody, and welcome to the ballpark!",
  "Good afternoon, and welcome to today's game!", "Good evening everyone, and welcome!",
  "Welcome, baseball fans!", "It is a great day for baseball!", "Hello again, everybody!",
  "Welcome to today's ball game!", "Welcome to another day of baseball!",
  "Hi everybody, and welcome!", "It is game time, folks!", "Pull up a chair, it is baseball time!",
  "Good day, everybody!", "Welcome back to the ballpark!", "Baseball is in the air!",
  "Howdy, everybody!", "Hello from the broadcast booth!", "Greetings, sports fans!",
  "Thanks for joining us today!", "Glad you could be with us!",
  "It is a beautiful day for a ball game!", "Let us get this one started!",
  "The boys of summer are here!", "Play ball, everybody!", "We have a ball game today!")
T(OPEN_13, "Welcome to the playoffs!", "It is post season baseball!", "The playoffs are here!",
  "October baseball!", "Welcome to playoff baseball!", "The stakes are high today!",
  "Every game counts now!", "It all comes down to this!", "A big game today!",
  "The pressure is on!", "Welcome to the championship!", "There is no tomorrow!",
  "The season is on the line!")
T(OPEN_FIXED, "Welcome to the all star game!", "A regular season game today.",
  "An exhibition game today.")
T(OPEN_M1, "It is opening day!", "The season has begun!", "A new season is here!",
  "The season is underway!", "The pennant race is heating up!", "Every game counts in the race!",
  "The stretch run is here!", "The final days of the season!")
T(OPEN_GAME, "Game one!", "Game two!", "Game three!", "Game four!", "Game five!", "Game six!",
  "Game seven!", "The deciding game!")
T(OPEN_F17, "The home team takes the field.", "Both teams are ready.",
  "The managers have their lineups set.", "It should be a good one.",
  "These two teams know each other well.", "A great matchup today.", "Two good clubs today.",
  "They have been playing well lately.", "A rivalry game.", "A close race between these two.",
  "The fans are ready.", "The starting pitchers are warm.", "The umpires are in position.",
  "The national anthem has been sung.", "The first pitch is coming up.",
  "Everybody is in their seats.", "The flags are flying.")
T(OPEN_F9, "Here we go.", "Let us play ball.", "Here is the first pitch.", "Let us get it started.",
  "The game is about to begin.", "Batter up.", "Settle in, folks.", "It is time.", "Let us go.")
T(AI_INNING, "After one,", "At the end of one,", "After two,", "At the end of two,", "After three,",
  "At the end of three,", "After four,", "At the end of four,", "After five,",
  "At the end of five,", "After six,", "At the end of six,", "After seven,", "At the end of seven,",
  "After eight,", "At the end of eight,", "After nine,", "In extra innings,")
T(AI_SPECIAL, "At the end of this inning,", "Here is the score,")
T(AI_TIE4, "Still anybody's game.", "Plenty of baseball left.", "A close one.",
  "It is a tight one.")
T(AI_TIE5, "Somebody has to break through.", "This one is going down to the wire.",
  "A real nail biter.", "Neither side will give in.", "Could go either way.")
T(AI_CLOSE, "They are in control.", "They look strong today.", "A comfortable lead.",
  "They have it well in hand.", "Things are looking good for them.", "They are cruising.",
  "They have the momentum.", "The lead looks safe.", "They are playing catch up.",
  "They need some runs.", "They have some work to do.", "They are running out of time.",
  "It is an uphill battle.", "They need a rally.", "Time is running short.",
  "A big hole to climb out of.")
T(AI_BIG10, "This one is a blowout.", "A laugher.", "It is a rout.",
  "They are running away with it.", "This one is over.", "A lopsided game.",
  "They are pouring it on.", "No mercy today.", "They have it in the bag.", "The rout is on.")
T(AI_BIG8, "A long day for them.", "They are way behind.", "Not their day.",
  "A tough one for them.", "They are getting blown out.", "Nothing is going right.",
  "They just want this one to end.", "A day to forget.")
T(AI_LEAD5, "They are in front.", "They have the lead.", "They are holding on.", "They are on top.",
  "They lead it.")
T(AI_LEAD7, "They are behind.", "They trail.", "They need to come back.", "They are chasing.",
  "They have to score.", "They are down.", "They need a big inning.")
T(AI_LEADIN, "And as we go to the bottom half,", "Heading to the bottom of the inning,")
T(AI_INN9, "of the first.", "of the second.", "of the third.", "of the fourth.", "of the fifth.",
  "of the sixth.", "of the seventh.", "of the eighth.", "of the ninth.")
T(AI_FIXED, "The lead is a big one.", "A one run game.")
T(AI_SEVENTH, "It is the seventh inning stretch.", "Time to stretch your legs.",
  "Everybody stand up and stretch.")
T(SUB_INTRO, "There is a change on the field.", "A substitution is coming.",
  "The manager makes a move.", "We have a change.")
T(SUB_IN, "Coming into the game,", "Now in the game,", "Replacing him,", "Taking his place,",
  "In to play,", "The new man is")
T(INJ_CALL, "There is an injury on the field.", "A player is hurt.", "He is down.",
  "They are checking on him.", "The trainer is out there.")
T(PK_QUICK, "Welcome to the game, let us get right to it.", "We join this one already under way.",
  "Here we go, let us play.", "Straight into the action.", "No time to waste, here we go.",
  "The game is on.")
T(PK_BUNT4HIT, "He might try to bunt for a hit.", "Watch for the bunt.",
  "The third baseman is creeping in.", "He has the speed to bunt.", "A bunt would surprise them.",
  "He could drop one down.")
T(PK_SQUEEZE, "A squeeze play is possible.", "Watch for the squeeze.",
  "The runner at third is ready.", "They might squeeze him home.", "A suicide squeeze?",
  "The infield is looking for the squeeze.")
T(PK_SACBUNT, "He will probably bunt.", "A sacrifice bunt here.",
  "He will try to move the runner over.", "The bunt is on.", "The corners are playing in.",
  "Watch the bunt.")
T(PK_HITNRUN, "The hit and run might be on.", "Watch for the hit and run.", "The runner might go.",
  "They could start the runner.", "A good count for the hit and run.", "The runner is ready to go.")
T(PK_TAKE, "He will take a pitch here.", "He is taking all the way.",
  "He will not swing at this one.", "Taking the pitch.", "He will wait for his pitch.",
  "Make him throw a strike.")
T(PK_RUNDOWN, "He is caught in a rundown!", "A pickle!", "He is trapped!",
  "They have him in a rundown!", "Back and forth!", "He is caught between bases!")
T(PK_LINEDRIVE, "A line drive, caught!", "A liner right at him!", "A line shot, and he snares it!",
  "Hit hard, but caught!", "A rocket, right at him!", "A screaming liner, caught!")
T(PK_FLY, "A fly ball, routine.", "An easy fly ball.", "A can of corn.", "A lazy fly ball.",
  "A high fly ball, caught.", "Lifted, and caught.")
T(PK_DIVING, "A diving catch in the outfield!", "He lays out and makes the catch!", "What a dive!",
  "A sensational diving grab!", "He dove and caught it!", "Full extension, he has it!")
T(PK_DOUBLEPLAY, "A double play!", "They turned two!", "Two outs on one play!", "A twin killing!",
  "Double play ball!", "They got two!")
T(PK_GOODHIT, "Good hitting.", "Nice piece of hitting.", "He put a good swing on that.",
  "Nice hitting by him.", "He is swinging well.", "A professional at bat.")
T(PK_BUNT4HITPOST, "He beat out the bunt!", "A bunt single!", "He bunted his way on!",
  "Perfect bunt, he is safe!", "A bunt for a hit!", "They could not get him.")
T(PK_RELIEF, "It may be time for a new pitcher.", "The bullpen is getting busy.",
  "They should get someone warming up.", "He is running out of gas.", "He looks tired.",
  "Time for a change, maybe.")
T(PK_LONGBALL, "Deep drive!", "A long fly ball!", "That is hit a long way!", "Back, back, back!",
  "Way back!", "High and deep!", "Hit deep!", "He got hold of that one!")
T(PK_SCOREAFTER, "That is the score.", "That is where we stand.", "So that is the score.",
  "That is how it stands.", "That is the scoreboard.", "And there it is.")
T(PK_STEALNOTE, "He has stolen a few today.", "He likes to run.", "A threat on the bases.",
  "He is a base stealer.")
T(PB_FIXED, "A bunt, and he is thrown out.")
T(CREDITS, "This broadcast was put together by a small team of ball fans.",
  "Thanks to everyone who helped build this game.", "The voices you hear were made by a computer.",
  "No real ballplayers were hurt in the making of this game.",
  "All of the teams and players are made up.", "Thanks for playing along with us.",
  "Tell your friends about our little ball game.",
  "That is all from the people who made this game.")
#undef T

constexpr int16_t kAfter = -1; // numbered after the group before

// A row as written by hand, before numbering. It differs from the PhraseGroup that number() makes
// of it in two ways: first may be kAfter in place of a real number, and textCount may be 0 to mean
// that it equals count. Code outside number() should read kNumbered, where both have been
// resolved.
struct GroupDef {
    // first is either a fixed phrase number or kAfter, which can serve as the mark because real
    // phrase numbers start at 0. count is how many phrase numbers the group takes up, and need not
    // be the number of strings behind it. For a row written without a textCount, though, the two
    // must be equal.
    int16_t first, count;
    // Decides whether the list survives numbering: number() keeps texts only for text and
    // playerGeneral. A row of another kind ends up with a null list even if one was written into
    // it.
    PhraseKind kind;
    // Borrowed pointer to one of the constant arrays above, or nullptr for a group that has no
    // ready-made words. The array's length is lost in the pointer, which is why the row has to
    // supply it through textCount or count.
    const char *const *texts;
    // The default of 0 lets the handwritten rows leave it out, and number() then falls back on
    // count. COMMENT_DEF fills it in, because in those groups the number of strings may differ
    // from the count of phrase numbers.
    int16_t textCount = 0;
};
// Turns one entry of a COMMENT_GROUPS list into a row of kDefs: id selects the word list, n is the
// count of phrase numbers and k is the kind. n is set in the header and the text count is measured
// here, so strings can be added or removed without moving any phrase number. The expansion ends in
// its own comma, which is why the rows that come right after COMMENT_GROUPS_LOW and
// COMMENT_GROUPS_HIGH are written with none in front.
#define COMMENT_DEF(id, n, k) {kAfter, n, PhraseKind::k, kT_##id, int16_t(std::size(kT_##id))},

// A row's place in this table is its group index, so the order has to follow the PG_ constants.
// Raising a count moves the kAfter rows behind it: one more in kClosing1 would shift kClosing2
// from 71 to 72 and so on, but only up to the next fixed start, 2706, which stays put. Mind the
// order of the forms: for teams and positions form 1 comes before form 2, while for player names
// form 2 starts at 3566 and form 1 at 4426.
constexpr GroupDef kDefs[PG_COUNT] = {
    {0, 1, PhraseKind::silence, nullptr},
    {kAfter, 9, PhraseKind::playerGeneral, kGeneralSet1},
    {kAfter, 8, PhraseKind::playerGeneral, kGeneralSet2},
    {kAfter, 7, PhraseKind::playerGeneral, kGeneralSet3},
    {kAfter, 8, PhraseKind::playerGeneral, kGeneralSetX},
    {kAfter, 8, PhraseKind::playerGeneral, kGeneralClear1},
    {kAfter, 7, PhraseKind::playerGeneral, kGeneralClear2},
    {kAfter, 8, PhraseKind::playerGeneral, kGeneralClear3},
    {kAfter, 8, PhraseKind::playerGeneral, kGeneralClearX},
    {kAfter, 7, PhraseKind::text, kClosing1},
    {kAfter, 10, PhraseKind::text, kClosing2},
    {kAfter, 9, PhraseKind::text, kClosing3},
    {kAfter, 7, PhraseKind::text, kClosing4},
    {kAfter, 4, PhraseKind::text, kResultKinds},
    {kAfter, 1, PhraseKind::text, kLeadIn},
    {kAfter, 12, PhraseKind::ballsStrikes, nullptr},
    {kAfter, 119, PhraseKind::hitsForAtBats, nullptr},
    {kAfter, 119, PhraseKind::hitsForAtBats, nullptr},
    {kAfter, 12, PhraseKind::tie, nullptr},
    {kAfter, 46, PhraseKind::score, nullptr},
    {kAfter, 33 * 11, PhraseKind::teamRunsA, nullptr},
    {kAfter, 33 * 11, PhraseKind::teamRunsB, nullptr},
    {kAfter, 33, PhraseKind::teamWinner, nullptr},
    {kAfter, 32, PhraseKind::margin, nullptr},
    {kAfter, 31, PhraseKind::teamSeries, nullptr},
    {kAfter, 5, PhraseKind::ordinal, nullptr},
    {kAfter, 4, PhraseKind::ordinal, nullptr},
    {kAfter, 22, PhraseKind::tally, nullptr},
    {kAfter, 12, PhraseKind::tally, nullptr},
    {kAfter, 10, PhraseKind::position, nullptr},
    {kAfter, 10, PhraseKind::positionForm1, nullptr},
    {kAfter, 10, PhraseKind::positionForm2, nullptr},
    {kAfter, 33, PhraseKind::team, nullptr},
    {kAfter, 33, PhraseKind::teamForm1, nullptr},
    {kAfter, 33, PhraseKind::teamForm2, nullptr},
    {2706, 840, PhraseKind::playerName, nullptr},
    {3566, 840, PhraseKind::playerNameForm2, nullptr},
    {4426, 840, PhraseKind::playerNameForm1, nullptr},
    COMMENT_GROUPS_LOW(COMMENT_DEF){7095, 434, PhraseKind::starRemark, nullptr},
    {7529, 441, PhraseKind::parkRemark, nullptr},
    COMMENT_GROUPS_HIGH(COMMENT_DEF){9025, 1, PhraseKind::text, kByDev},
};

// Resolves kDefs into the final table in one pass, keeping a running end of the group before. It
// is constexpr so that the result can be checked by static_assert and needs no work at start-up.
// It does not look for overlaps itself; a fixed start that is too low is taken as written and
// caught afterwards by rising().
constexpr std::array<PhraseGroup, PG_COUNT> number() {
    // The empty braces give every element a value before the loop fills it, which a constexpr
    // function needed before C++20 and which leaves no entry undefined.
    std::array<PhraseGroup, PG_COUNT> g{};
    // First number not yet taken by the rows handled so far. It starts at 0, though row 0 gives
    // its start outright and does not use it. Being 32 bits wide, it can hold a sum that would no
    // longer fit the 16-bit fields of the table.
    int32_t next = 0;
    // The rows have to be visited in order, because a kAfter row depends on the end of the row
    // before it. If kDefs had fewer rows than PG_COUNT, the missing ones would be zero-filled;
    // their start would be 0, not kAfter, and rising() would then fail the build.
    for (int32_t i = 0; i < PG_COUNT; ++i) {
        // Worked through the start of the table: row 0 is fixed at 0 with count 1, so next becomes
        // 1; row 1 is kAfter and starts at 1 with count 9, so next becomes 10; row 2 starts at 10.
        // A fixed start ignores next and may leave a gap, as 2706 does after the team groups end
        // at 1403.
        const int32_t first = kDefs[i].first == kAfter ? next : kDefs[i].first;
        // Lists of the text kinds hold their group's words; the others name no list.
        const bool listed =
            kDefs[i].kind == PhraseKind::text || kDefs[i].kind == PhraseKind::playerGeneral;
        // A row with no text count of its own is taken to have one string for each phrase number.
        // That holds for kClosing1, which has 7 of both. A comment group brings its measured
        // length instead: PC_K1 has 4 strings, whatever count the header gives it.
        const int16_t texts = kDefs[i].textCount ? kDefs[i].textCount : kDefs[i].count;
        // For an unlisted kind the pointer and the text count are cleared together, and
        // PHRASE_Text answers such a group with an empty string. The narrowing of first to 16 bits
        // loses nothing as long as numbers stay at or below 32767; the highest at present is 9025.
        g[size_t(i)] = {int16_t(first), kDefs[i].count, kDefs[i].kind,
                        listed ? kDefs[i].texts : nullptr, listed ? texts : int16_t(0)};
        // Updated after fixed rows as well as kAfter ones, so numbering carries on from a fixed
        // start. The player names fixed at 4426 with count 840 end at 5265, and the first comment
        // group after them therefore starts at 5266. In the same way the comment groups behind the
        // park remarks begin at 7529 + 441 = 7970.
        next = first + kDefs[i].count;
    }
    // Returned by value, so the table is a self-contained copy; only the texts pointers still
    // refer to the arrays above, which live as long as the program.
    return g;
}
// The one finished copy of the table. Being constexpr, it exists before any code runs, so other
// static initialisers can use it without depending on the order in which they run.
constexpr std::array<PhraseGroup, PG_COUNT> kNumbered = number();

// Groups never overlap and rise with their number.
constexpr bool rising() {
    // Starts at 1 because each group is compared with the one before it. Checking neighbours is
    // enough: if every group starts at or after the end of its predecessor, it also lies after all
    // earlier ones. The test allows touching groups, such as 7095 + 434 = 7529 where the park
    // remarks begin, and gaps, such as 3546 to 3565 between two of the name groups.
    for (int32_t i = 1; i < PG_COUNT; ++i)
        if (kNumbered[size_t(i)].first <
            kNumbered[size_t(i - 1)].first + kNumbered[size_t(i - 1)].count)
            return false;
    // Reached only when no neighbouring pair collides. PHRASE_GroupOf depends on this, since it
    // returns the first group that contains a number, and so does PHRASE_Last, which takes the
    // last row to hold the highest number.
    return true;
}
// Fails the build when a fixed start falls inside the group before it, for example after counts in
// front of it have grown too far. The cure is to shrink a count or move the fixed start, and a
// moved start also changes the numbers of the kAfter rows behind it.
static_assert(rising());
// States how far the groups before the player names may grow. They end at 1403 now, so 1302
// numbers, 1404 to 2705, are still free. The 2706 repeats the fixed start written in kDefs, and
// the two have to be changed together.
static_assert(kNumbered[PG_NAMES - 1].first + kNumbered[PG_NAMES - 1].count <= 2706);
// The same limit for the first run of comment groups. It starts at 5266, right after the last name
// group, which leaves 7095 - 5266 = 1829 phrase numbers for the counts of COMMENT_GROUPS_LOW to
// share.
static_assert(kNumbered[PG_STAR - 1].first + kNumbered[PG_STAR - 1].count <= 7095);
// The limit for the second run of comment groups. It starts at 7970, after the park remarks, so
// the counts in COMMENT_GROUPS_HIGH may add up to no more than 9025 - 7970 = 1055.
static_assert(kNumbered[PG_BYDEV - 1].first + kNumbered[PG_BYDEV - 1].count <= 9025);

} // namespace

// Gives other code access to the table, whose own name is confined to the unnamed namespace. The
// pointer does not carry the length: valid indexes run from 0 to PG_COUNT - 1, and whoever indexes
// it directly has to check that. PHRASE_Number does so for a group index handed to it.
const PhraseGroup *const kPhraseGroups = kNumbered.data();

// Looks up the words for entry i of a group. The index is the place within the group, not a phrase
// number, so a number has to have the group's first subtracted: phrase 75 in the group that starts
// at 71 is entry 4. The result points at constant text that lives as long as the program and must
// not be freed or changed.
const char *PHRASE_Text(const PhraseGroup &g, int32_t i) {
    // Covers the groups without a list as well as a negative index. The test on textCount has to
    // come before the remainder below, which would otherwise divide by zero, and a negative i
    // would give a negative remainder and so an element in front of the array. The answer is an
    // empty string and not null, so a caller can use it as text without a check.
    if (!g.texts || g.textCount <= 0 || i < 0) return "";
    // Wraps round the strings, so a group can have more phrase numbers than words. PC_K1 has 4
    // strings: entry 3 is the last of them, entry 4 is the first again, and entry 6 gives 6 % 4 =
    // 2, "He took strike three!". The index is not compared with the group's count, so one beyond
    // the group still yields words; PHRASE_Number is the function that rejects it.
    return g.texts[i % g.textCount];
}

// Highest phrase number in use. It is a bound for numbers and not a count of phrases, because some
// numbers below it belong to no group.
int32_t PHRASE_Last() {
    // Looking at the last row alone is enough because rising() has proved that the groups climb
    // with their index. A row added at the end of kDefs moves the answer without a change here.
    const PhraseGroup &g = kPhraseGroups[PG_COUNT - 1];
    // The minus one turns the end of the range into its last member: the final group starts at
    // 9025 and has one phrase, so the result is 9025 + 1 - 1 = 9025.
    return g.first + g.count - 1;
}

// Finds the group that a phrase number belongs to by trying the ranges in turn. The range is
// closed at the start and open at the end, so where two groups touch, the border number goes to
// the later one: 71 is the first phrase of kClosing2 and not the eighth of kClosing1. With the
// group found, subtracting its first gives the index that PHRASE_Text expects.
int32_t PHRASE_GroupOf(int32_t phrase) {
    // Goes through the groups from the lowest up, so the time taken rises with the group's index.
    // At most one group can match, because ranges do not overlap, and the first hit is the answer.
    for (int32_t i = 0; i < PG_COUNT; ++i)
        if (phrase >= kPhraseGroups[i].first &&
            phrase < kPhraseGroups[i].first + kPhraseGroups[i].count)
            return i;
    // Reached for a negative number, for one above PHRASE_Last() and for one in a gap, such as
    // 1404 to 2705. A number inside the overall range can therefore still have no group, and the
    // result has to be tested before it is used as an index into kPhraseGroups.
    return -1;
}

// The reverse of PHRASE_GroupOf: it builds the phrase number from a group index and an entry.
// Group 10, entry 4 gives 71 + 4 = 75, and PHRASE_GroupOf(75) leads back to 10. It works for
// groups without words too, since only first and count are used.
int32_t PHRASE_Number(int32_t group, int32_t i) {
    // Has to come before the table is touched, as the pointer offers no bounds of its own. The -1
    // can be passed on from PHRASE_GroupOf, so a lookup that failed there fails here as well.
    if (group < 0 || group >= PG_COUNT) return -1;
    // A reference into the constant table, so nothing is copied and it stays valid.
    const PhraseGroup &g = kPhraseGroups[group];
    // Unlike PHRASE_Text this does not wrap, because an entry past the count would land on a
    // number that belongs to the next group or to none. In group 10, which has 10 phrases, entry 9
    // gives 80 and entry 10 gives -1, where plain addition would have given 81, the first phrase
    // of kClosing3.
    return i >= 0 && i < g.count ? g.first + i : -1;
}

// Pairs of numbers, closed by a pair of zeros, which the extra 2 in the size makes room for. The
// first of each pair rises by 3, from 1 to 298, so 0 cannot be mistaken for one of them. The
// second numbers add up to 434, exactly the count of the starRemark group, so taken as run lengths
// in order they divide that group completely: the third pair, 7 and 5, would follow 5 + 3 = 8
// earlier phrases and cover 7103 to 7107. If a length changes, that count has to change with it.
const uint32_t StarPitcherTable[2 * kStarPitchers + 2] = {
    1,   5, 4,   3, 7,   5, 10,  5, 13,  4, 16,  4, 19,  5, 22,  6, 25,  3, 28,  4, 31,  4, 34,  3,
    37,  6, 40,  4, 43,  4, 46,  5, 49,  4, 52,  4, 55,  5, 58,  4, 61,  4, 64,  4, 67,  5, 70,  4,
    73,  5, 76,  4, 79,  4, 82,  5, 85,  4, 88,  4, 91,  5, 94,  3, 97,  7, 100, 4, 103, 3, 106, 4,
    109, 5, 112, 4, 115, 4, 118, 5, 121, 4, 124, 3, 127, 6, 130, 4, 133, 4, 136, 5, 139, 4, 142, 4,
    145, 5, 148, 4, 151, 4, 154, 4, 157, 5, 160, 4, 163, 5, 166, 4, 169, 4, 172, 7, 175, 3, 178, 3,
    181, 5, 184, 3, 187, 5, 190, 5, 193, 4, 196, 4, 199, 5, 202, 4, 205, 4, 208, 5, 211, 4, 214, 3,
    217, 6, 220, 4, 223, 4, 226, 5, 229, 4, 232, 4, 235, 5, 238, 4, 241, 4, 244, 4, 247, 7, 250, 3,
    253, 4, 256, 4, 259, 4, 262, 5, 265, 4, 268, 4, 271, 5, 274, 3, 277, 5, 280, 5, 283, 4, 286, 4,
    289, 5, 292, 4, 295, 4, 298, 5, 0,   0};

// Each row reads as a length and a start. Sorted by start the runs join without a gap, 0 + 13 =
// 13, 13 + 21 = 34, up to 425 + 16 = 441, the count of the parkRemark group. Counted from that
// group's first number, 7529, row 2 with 20 and 208 covers phrases 7737 to 7756. Starts do not
// rise with the row, so changing a length means adjusting every row with a higher start, wherever
// it is, and the 441 in kDefs. Rows of two zeros are empty runs, so test the length before picking
// a phrase.
const ParkPhrases kParkPhrases[kParks] = {
    {13, 0},   {0, 0},    {20, 208}, {22, 228}, {13, 250}, {17, 263}, {21, 13},
    {18, 34},  {18, 280}, {11, 52},  {0, 0},    {0, 0},    {16, 298}, {7, 63},
    {16, 70},  {15, 314}, {17, 86},  {14, 329}, {15, 343}, {12, 103}, {24, 358},
    {14, 115}, {0, 0},    {0, 0},    {18, 382}, {15, 129}, {17, 144}, {15, 176},
    {17, 191}, {12, 400}, {15, 161}, {0, 0},    {13, 412}, {16, 425}};

// Names by team index, 33 of them, matching the 33 phrase numbers in each of the team, teamForm1
// and teamForm2 groups. Those groups carry no word list, so PHRASE_Text gives nothing for them.
// Counted from zero, "Wolves" is entry 22, which lines up with phrases 1305 + 22 = 1327, 1338 + 22
// = 1360 and 1371 + 22 = 1393. The order matters more than the spelling: moving a name changes
// which number it goes with. kDefs writes the 33 out as a plain number, so a new team needs
// changes there too.
const char *const kSpokenTeams[kTeamPhrases] = {
    "Abney",  "Brookside", "Caldera",   "Dunes",     "Elmhurst", "Falcons",   "Granite",
    "Harbor", "Ironmen",   "Jays",      "Keystones", "Lakers",   "Mesa",      "Northmen",
    "Oaks",   "Pines",     "Quarrymen", "Rivermen",  "Sages",    "Tides",     "Union",
    "Valley", "Wolves",    "Express",   "Yardbirds", "Zephyrs",  "Bay Hawks", "Comets",
    "Delta",  "Embers",    "Stars",     "All Stars", "Legends"};

// Names by park index, with the same size as kParkPhrases, so a park added or moved in one table
// has to be added or moved in the other. Read side by side, entry 2, "Caldera Stadium", goes with
// the run of 20 remarks, and entry 1, "Brookside Park", with an empty one. There are 34 names here
// against 33 teams, so a park index is not always a valid team index: the last, 33, would run past
// the end of kSpokenTeams.
const char *const kSpokenParks[kParks] = {
    "Abney Field",      "Brookside Park",  "Caldera Stadium", "Dunes Park",       "Elm Grove",
    "Falcon Field",     "Granite Park",    "Harbor Yards",    "Iron Works Field", "Jaybird Park",
    "Keystone Stadium", "Lakeshore Park",  "Mesa Grounds",    "North Field",      "Oak Hollow",
    "Pine Ridge Park",  "Quarry Park",     "Riverside Field", "Sage Park",        "Tideway Stadium",
    "Union Grounds",    "Valley Park",     "Wolf Den",        "Express Field",    "The Yard",
    "Zephyr Park",      "Bayside Stadium", "Comet Field",     "Delta Park",       "Ember Field",
    "Star Park",        "Old Grounds",     "Legends Field",   "Capital Park"};
