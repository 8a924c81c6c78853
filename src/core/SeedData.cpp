/*
 * Builds the starting questionnaire and the starting score categories as plain records, without
 * touching a database. The questions come from one ordered list of texts, and each gets the same
 * four options with the weights 0 to 3. Subscales builds its item look-up from seedQuestions(), so
 * the order and exact wording of the texts decide which scale an answer counts towards.
 */
#include "SeedData.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// The position in this list is the item number: the first text is item 1, the last is item 42.
// Subscales refers to the items by these numbers, so inserting, removing or moving a text shifts
// answers to another scale. Stored answers are matched by the whole text, trailing spaces
// included, so even trimming a text would stop older answers from being recognised. Two equal
// texts would share one entry in that look-up and leave an item without an answer.
const QStringList& seedQuestionTexts() {
    static const QStringList texts{
        u"Maine paya ki main bahut chhoti-chhoti baton se pareshan ho jata hun "_s,
        u"Mujhe apane munh (mouth) ke sukhane ka ahasas tha. "_s,
        u"Mujhe bilkul bhi koi sakaratmak anubhuti (Positive feeling) mahsus nahi ho rahi thi"_s,
        u"Mujhe saans lene main kathinai ka anubhav hua (udaharan ke liye atyedhik tej saans lena, shareerik parishram ke abhav mein saans phulana) "_s,
        u"Main aage badh hi nahi pa raha tha."_s,
        u"Main paristhitiyon par ati-partikriya karane laga"_s,
        u"Mujhe kapkapi ka ahasaas ho raha tha (Udhaharan ke liye, Tango main jaan na hona)."_s,
        u"Mujhe aaram karana kathin lag raha tha"_s,
        u"Maine khud ko aisi sthiti mein paya, jisme mujhe itana chintit kar diya tha ki jab vah sthiti khatm ho gai to mujhe sabse adhik rahat mili. "_s,
        u"Mujhe laga ki mere pass aage dekhane ke liye kuchh bhi nahi hain"_s,
        u"Maine paya ki main bahut aasani se pareshan ho jata hun"_s,
        u"Mujhe laga ki main bahut adhik ghabhrahat bhari urja (Nervous Energy) ka upyog kar raha hun"_s,
        u"Main dukhi aur udas mahsus kar raha hun"_s,
        u"Jab mujhe kisi tarah se deri hoti thi (udaharan ke liye, lift, traffic light, intjaar karate rahana) to main khud ko betab (Impatient) mahsus karane lagata tha."_s,
        u"Mujhe behoshi ka ahasaas ho raha tha "_s,
        u"Mujhe laga ki lagbhag har cheej mein meri ruchi (Interest) khatam ho gai hai "_s,
        u"Mujhe laga ki ek vyakti ke roop mein meri koi keemat nahi hai "_s,
        u"Mujhe laga ki main kaafee kaphi svendanasheel (chidachida) tha."_s,
        u"Uch taapman (temp) ya mehanat na karney per bhi mere haatho mai paseena aata hai. "_s,
        u"Mujhe bina kisi karan ke dar lag raha tha "_s,
        u"Mujhe laga ki yeh uchit (worthwhile) nahi hai."_s,
        u"Mujhe tanaavmukt hona kathin laga. "_s,
        u"Mujhe nigalane (Swallowing) mein dikkat ho rahi thi."_s,
        u"Mughe kuchh karney main anand nahi mila."_s,
        u"Bina physical work ke bhe mere heart rate jada ho jati hai (udaharan – hardye ki gati mein teji, hardye ki dharkan kam hona)."_s,
        u"Main nirash mahshush kar raha tha "_s,
        u"Maine paya ki main bahut chirchira ho gaya tha"_s,
        u"Mujhe laga ki main ghabhrahat ke kareeb pahunch gaya hun "_s,
        u"Kisi baat se preshaan hone ke baad, shant hona mushkil ho gaya "_s,
        u"Mujhe dar tha ki mujhe koi maamoolee lekin aparichit kaam saupa jaega. "_s,
        u"Main kisi bhi cheej ko lekar utsahit nahi ho pa raha tha "_s,
        u"Main jo kuchh bhi kar raha tha usme rukaavato ko saham karna mere liye kathin tha"_s,
        u"Main ghabhrahat bhari tanav ki sthiti me tha"_s,
        u"Mujhe laga ki main bahut bekar hun"_s,
        u"Main har us cheej se asahniya (intolerate) ho jata tha jo mere kaam main batha ya rukawat dalti thi."_s,
        u"Mujhe dar lag raha tha "_s,
        u"Mujhe mere bhavisya se koi umeed nahi hai."_s,
        u"Mujhe lagta hai ki meri life meaningless hai."_s,
        u"Maine paya ki main utyejit ho raha hun."_s,
        u"Maine un sthitiyon ke bare me chintit tha jinme main ghabhra sakta tha aur koi galti kar sakta tha."_s,
        u"Mujhe kapkapi mahasus hui (jaise haatho mein) "_s,
        u"Mujhe kise bhe kaam ko karne ka maan nahe karta ya kathinai mehsus hoti thi."_s,
    };
    return texts;
}

}  // namespace

QList<QuestionsModal> seedQuestions() {
    QList<QuestionsModal> list;
    for (const QString& text : seedQuestionTexts()) {
        QuestionsModal q;
        q.question = text;
        // The labels run from "not at all" to "almost always", and the weights below rise with
        // them. Subscales accepts only the whole numbers 0 to 3 as an answer to a seed item, so a
        // weight outside that range would leave the soldier without subscale sums.
        q.labela = u"Yeh mujh par bilkul bhi lagu nahi hua."_s;
        q.labelb = u"Kabhi-Kabhi mere saath aise hota hain."_s;
        q.labelc = u"Aise mere saath aksar hota rehta hain."_s;
        q.labeld = u"Aise lagbhag hamesha mere saath hota rehta hain."_s;
        q.valuea = u"0"_s;
        q.valueb = u"1"_s;
        q.valuec = u"2"_s;
        q.valued = u"3"_s;
        list.append(q);
    }
    return list;
}

// Both bounds belong to their category, and each category starts one above the end of the one
// before: 14 ends NORMAL STRESS and 15 starts MILD STRESS. The bounds are text, like the columns
// of the Criteria table. Subscales::disagreement looks for these same five names, so a category
// renamed here no longer takes part in that comparison unless its list is changed too.
QList<CriteriaListmodal> seedCriteria() {
    const auto row = [](const QString& name, const QString& first, const QString& second) {
        CriteriaListmodal c;
        c.name = name;
        c.firstvalue = first;
        c.secondvalue = second;
        return c;
    };
    return {
        row(u"NORMAL STRESS"_s, u"0"_s, u"14"_s),
        row(u"MILD STRESS"_s, u"15"_s, u"18"_s),
        row(u"MODERATE STRESS"_s, u"19"_s, u"25"_s),
        row(u"SEVERE STRESS"_s, u"26"_s, u"33"_s),
        row(u"EXTREMELY SEVERE STRESS"_s, u"34"_s, u"100"_s),
    };
}
